// The serial ports as the programs see them. A program opens a port by its device text, the way the
// PC opened "COM1:1200,E,7,1,CS,DS,CD": port number, speed, parity, data bits, stop bits and the
// hand-shake options. Which device stands behind COMn comes from the settings: a device path (a
// termios serial port, locked while open), "tcp:HOST:PORT" for a serial device server on the network,
// "tls:HOST:PORT" for a modem gateway reached over TLS, or the name of a back end added by the launcher, such
// as "sim" for the built-in modem-and-bureau simulator.
//
// A port never blocks its caller on input: it is an EventSource, so a program sleeps on the port and
// the keyboard together (Clock::WaitUntil) and then takes what is waiting. Received characters are
// 7-bit codes. A write waits at most the hand-shake time-out for clear-to-send and data-set-ready.
#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/clock.hpp"
#include "platform/base/settings.hpp"

namespace krx {

// What a port operation reports.
enum class SerialStatus {
    Ok,
    // The device text names no usable device: malformed, a speed the system cannot set, a port
    // number the settings do not know of.
    NoDevice,
    // The device exists but could not be opened (missing, no permission, not a terminal).
    OpenFailed,
    // Another program holds the port (its lock file names a live process, or the device is flocked).
    InUse,
    // Clear-to-send or data-set-ready did not come up in time, or the output did not drain.
    Timeout,
    // The device went away (unplugged adapter, the far side of a pseudo-terminal closed).
    Lost,
    // The far end is not the one the settings name: a gateway whose certificate is refused. The
    // detail gives the reason in plain words ("certificate expired").
    Untrusted,
};

const char* SerialStatusText(SerialStatus status);

// One modem status line as the device reports it. A device that cannot report its lines (a
// pseudo-terminal, a network serial server) answers Unavailable, which counts as present.
enum class ModemLine { Asserted, NotAsserted, Unavailable };

struct ModemLines {
    ModemLine cts = ModemLine::Unavailable;
    ModemLine dsr = ModemLine::Unavailable;
    ModemLine dcd = ModemLine::Unavailable;
};

inline bool Present(ModemLine line) { return line != ModemLine::NotAsserted; }

// The line settings of a device text.
struct PortSettings {
    int port = 1;
    long baud = 1200;
    char parity = 'E';  // E, O or N
    int data_bits = 7;
    int stop_bits = 1;
    // Hand-shake time-outs in seconds; 0 = not waited for.
    double cts_timeout = 0;
    double dsr_timeout = 0;
    double cd_timeout = 0;

    // How long a write may wait for the far end to take it before it is a device time-out: the
    // longer hand-shake time-out, at least a second.
    double WriteTimeout() const { return std::max({cts_timeout, dsr_timeout, 1.0}); }
};

// Parses "COMn:speed,parity,data,stop[,CS[ms]][,DS[ms]][,CD[ms]]". CS and DS without a number wait
// one second, CD without a number is not waited for. Nothing for a malformed text or a speed that is
// not one of the standard rates (300 ... 115200).
std::optional<PortSettings> ParseDeviceText(std::string_view text);

// Whether a speed is one the serial devices can be set to.
bool StandardBaudRate(long baud);

class SerialPort : public EventSource {
  public:
    // Closing drops RTS and DTR (a modem set to do so hangs up) and releases the port's locks.
    ~SerialPort() override = default;

    // Writes every byte. First waits up to the hand-shake time-outs for clear-to-send and
    // data-set-ready: Timeout when they stay down. Lost when the device is gone.
    virtual SerialStatus Write(std::string_view bytes) = 0;
    // Number of received characters waiting to be read. Never waits.
    virtual size_t Waiting() = 0;
    // Appends at most max of the waiting characters (7-bit codes) to out. Never waits. Lost once the
    // device is gone (after what was received before has been read).
    virtual SerialStatus Read(std::string& out, size_t max = static_cast<size_t>(-1)) = 0;
    virtual ModemLines Lines() = 0;
    // What the device is (a path, "sim"), for messages and logs.
    virtual std::string Name() const = 0;
    // The system's error number (errno) behind the last Lost, 0 when the system reported none.
    virtual int LastError() const { return 0; }
};

struct OpenResult {
    std::unique_ptr<SerialPort> port;
    SerialStatus status = SerialStatus::Ok;
    // On a failure the reason in plain words, without the device ("No such file or directory",
    // "certificate not trusted"); on success a warning (a lock folder that cannot be used) or "".
    std::string detail;
    // The system's error number (errno) behind a failure, 0 when the system reported none.
    int error = 0;
    // What was opened, as the settings name it ("/dev/ttyUSB0", "tcp:host:2000", "sim").
    std::string device;
};

// The device and the reason a port did not open: "/dev/ttyUSB9: No such file or directory".
std::string OpenFailureText(const OpenResult& result);

class SerialPorts {
  public:
    virtual ~SerialPorts() = default;
    virtual OpenResult Open(std::string_view device_text) = 0;
};

// A back end other than a device path, chosen by a COMn setting naming it.
using SerialBackEnd = std::function<OpenResult(const PortSettings& settings)>;

// The ports the settings name: COMn is a device path, tcp:HOST:PORT, tls:HOST:PORT or a back end
// name. Device ports lock in the folder LOCKDIR; gateways are trusted by TLSCA, TLSCERT and TLSKEY.
class SettingsSerialPorts final : public SerialPorts {
  public:
    SettingsSerialPorts(const Settings& settings, Clock& clock) : m_settings(settings), m_clock(clock) {}
    void AddBackEnd(const std::string& name, SerialBackEnd back_end) {
        m_back_ends[name] = std::move(back_end);
    }
    OpenResult Open(std::string_view device_text) override;

  private:
    const Settings& m_settings;
    Clock& m_clock;
    std::map<std::string, SerialBackEnd> m_back_ends;
};

}  // namespace krx
