// The termios back end: a serial device (or anything that acts as one: a USB adapter, a
// pseudo-terminal) opened raw with the device text's line settings, RTS and DTR raised while open,
// carrier not waited for, locked against other programs for as long as it is open.
#pragma once
#include <string>

#include "platform/clock.hpp"
#include "platform/serial.hpp"

namespace krx {

// Opens the device at path. lock_dir: the lock folder ("" = lock by flock alone). The clock paces
// the wait for the modem lines before a write.
OpenResult OpenSerialDevice(const std::string& path, const PortSettings& settings,
                            const std::string& lock_dir, Clock& clock);

}  // namespace krx
