/*
 * Turns a device text into an open port in two steps. The text is first parsed into line settings,
 * and one malformed part rejects the whole of it. The port number then selects a COMn setting,
 * whose value decides which back end does the opening. The parsed settings are passed on to that
 * back end, and its result comes back with the device named as the setting names it. Failures are
 * returned as a status with a reason.
 */
#include "platform/ports/serial.hpp"

#include <cctype>
#include <vector>

#include "platform/ports/serial_device.hpp"
#include "platform/ports/serial_tcp.hpp"
#include "platform/ports/serial_tls.hpp"

namespace krx {
namespace {

// Starts with one part, so empty text gives one empty part and a trailing comma leaves an empty
// last one. Upper-casing here lets the parser compare with capitals only.
std::vector<std::string> SplitCommas(std::string_view text) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ',')
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return parts;
}

// The scheme must be given in lower case, since only the target is folded. A bare "tcp:" with
// nothing after it does not match.
bool HasScheme(const std::string& target, const char* scheme) {
    size_t n = std::char_traits<char>::length(scheme);
    if (target.size() <= n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(target[i])) != scheme[i]) return false;
    return true;
}

// A whole unsigned number, or nothing.
std::optional<long> Number(std::string_view digits) {
    // Nine digits at most keeps the value within 999999999, which fits a 32-bit long and the later
    // casts to int.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

const char* SerialStatusText(SerialStatus status) {
    switch (status) {
        case SerialStatus::Ok:
            return "ok";
        case SerialStatus::NoDevice:
            return "no usable device";
        case SerialStatus::OpenFailed:
            return "device cannot be opened";
        case SerialStatus::InUse:
            return "port in use";
        case SerialStatus::Timeout:
            return "device time-out";
        case SerialStatus::Lost:
            return "device lost";
        case SerialStatus::Untrusted:
            return "gateway not trusted";
    }
    return "?";
}

bool StandardBaudRate(long baud) {
    for (long b : {300L, 600L, 1200L, 2400L, 4800L, 9600L, 19200L, 38400L, 57600L, 115200L})
        if (b == baud) return true;
    return false;
}

std::optional<PortSettings> ParseDeviceText(std::string_view text) {
    if (text.size() < 5) return std::nullopt;
    std::string head;
    for (char c : text.substr(0, 3)) head += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Once the head is known to be COM, the first colon is at index 3 or later, so colon - 3
    // cannot wrap below zero. "COM:" followed by settings gives an empty number and is refused.
    size_t colon = text.find(':');
    if (head != "COM" || colon == std::string_view::npos) return std::nullopt;
    PortSettings s;
    auto port = Number(text.substr(3, colon - 3));
    if (!port || *port < 1) return std::nullopt;
    s.port = static_cast<int>(*port);

    std::vector<std::string> parts = SplitCommas(text.substr(colon + 1));
    if (parts.size() < 4) return std::nullopt;
    auto baud = Number(parts[0]);
    auto data = Number(parts[2]);
    auto stop = Number(parts[3]);
    if (!baud || !StandardBaudRate(*baud)) return std::nullopt;
    // Whole parts are compared, so "EVEN" is refused rather than cut to its first letter.
    if (parts[1] != "E" && parts[1] != "O" && parts[1] != "N") return std::nullopt;
    if (!data || *data < 5 || *data > 8 || !stop || (*stop != 1 && *stop != 2)) return std::nullopt;
    s.baud = *baud;
    s.parity = parts[1][0];
    s.data_bits = static_cast<int>(*data);
    s.stop_bits = static_cast<int>(*stop);

    for (size_t i = 4; i < parts.size(); ++i) {
        const std::string& opt = parts[i];
        // Refuses the empty part that a doubled or trailing comma leaves.
        if (opt.size() < 2) return std::nullopt;
        std::string name = opt.substr(0, 2);
        // Stays empty for a bare option, so each name applies its own default: "CS" gives 1.0
        // second, "CS500" gives 0.5 and "CD" gives 0. A repeated option overwrites the earlier
        // one. RS and LF are accepted but change nothing.
        std::optional<long> ms;
        if (opt.size() > 2) {
            ms = Number(std::string_view(opt).substr(2));
            if (!ms) return std::nullopt;
        }
        if (name == "CS")
            s.cts_timeout = static_cast<double>(ms.value_or(1000)) / 1000.0;
        else if (name == "DS")
            s.dsr_timeout = static_cast<double>(ms.value_or(1000)) / 1000.0;
        else if (name == "CD")
            s.cd_timeout = static_cast<double>(ms.value_or(0)) / 1000.0;
        else if (name != "RS" && name != "LF")
            return std::nullopt;
    }
    return s;
}

std::string OpenFailureText(const OpenResult& result) {
    return result.device.empty() ? result.detail : result.device + ": " + result.detail;
}

OpenResult SettingsSerialPorts::Open(std::string_view device_text) {
    auto settings = ParseDeviceText(device_text);
    if (!settings)
        return {nullptr, SerialStatus::NoDevice, "not a usable device text", 0, std::string(device_text)};
    std::string port = "COM" + std::to_string(settings->port);
    std::string target = m_settings.Get(port);
    if (target.empty()) return {nullptr, SerialStatus::OpenFailed, "no device is set for this port", 0, port};
    OpenResult opened;
    // Added back ends are looked up first and by exact name, so one wins over a scheme or a path
    // spelt the same.
    auto back_end = m_back_ends.find(target);
    if (back_end != m_back_ends.end()) {
        opened = back_end->second(*settings);
    } else if (HasScheme(target, "tcp:")) {  // a serial device server on the network
        opened = OpenTcpPort(std::string_view(target).substr(4), *settings);
    } else if (HasScheme(target, "tls:")) {  // a modem gateway
        opened = OpenTlsPort(std::string_view(target).substr(4), *settings,
                             {m_settings.Get("TLSCA"), m_settings.Get("TLSCERT"), m_settings.Get("TLSKEY")});
    } else {
        opened = OpenSerialDevice(target, *settings, m_settings.Get("LOCKDIR"), m_clock);
    }
    opened.device = target;
    return opened;
}

}  // namespace krx
