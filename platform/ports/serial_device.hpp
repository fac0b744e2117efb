// The termios back end: a serial device (or anything that acts as one: a USB adapter, a
// pseudo-terminal) opened raw with the device text's line settings, RTS and DTR raised while open,
// carrier not waited for, locked against other programs for as long as it is open.
#pragma once
#include <functional>
#include <string>

#include "platform/base/clock.hpp"
#include "platform/ports/serial.hpp"

namespace krx {

// Reads the modem lines in place of the device: a pseudo-terminal cannot report them, so a test
// that needs a modem holding clear-to-send or data-set-ready down gives its own.
using ModemLineQuery = std::function<ModemLines()>;

// Opens the device at path. lock_dir: the lock folder ("" = lock by flock alone). The clock paces
// the wait for the modem lines before a write; lines, when given, stands in for the device's own.
OpenResult OpenSerialDevice(const std::string& path, const PortSettings& settings,
                            const std::string& lock_dir, Clock& clock, ModemLineQuery lines = {});

}  // namespace krx
