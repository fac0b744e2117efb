// The network back end: a modem or serial line shared on the network by a serial device server,
// reached over raw TCP (the setting COM1 = tcp:HOST:PORT). The connection is the port: a refused
// or unreachable server is a port that cannot be opened, a connection the server drops is a device
// that went away. The server has the real line settings; a raw TCP link carries no modem lines, so
// clear-to-send, data-set-ready and carrier read as unavailable, which counts as present.
#pragma once
#include <string>
#include <string_view>

#include "platform/ports/serial.hpp"

namespace krx {

// How long a connection may take to be set up.
inline constexpr double kTcpConnectTimeout = 5.0;

struct TcpAddress {
    std::string host;
    std::string port;
};

// "HOST:PORT", the host a name, an IPv4 address or an IPv6 address in brackets, the port a number
// from 1 to 65535. Nothing when malformed.
std::optional<TcpAddress> ParseTcpAddress(std::string_view text);

// Connects to address within timeout seconds: a connected, non-blocking socket tuned for a serial
// line, or -1 with the reason in why (a name that does not resolve, a refusal, a time-out) and the
// system's error number in error (0 for a name that does not resolve).
int ConnectTcp(const TcpAddress& address, double timeout, std::string& why, int& error);

// Connects to the serial device server at address ("HOST:PORT"). NoDevice for a malformed
// address, OpenFailed for a name that does not resolve or a server that refuses or does not answer
// within connect_timeout seconds.
OpenResult OpenTcpPort(std::string_view address, const PortSettings& settings,
                       double connect_timeout = kTcpConnectTimeout);

}  // namespace krx
