// The gateway back end: the modem dialogue served at a network gateway (a modem emulator), reached
// over TLS (the setting COM1 = tls:HOST:PORT). Like the raw TCP back end the connection is the
// port, with no modem lines; unlike it, the member number and security code of the log-in never
// cross the network in the clear, and the port opens only to the gateway the settings name: its
// certificate must come from a trusted CA (TLSCA, or the system's trust store), be valid now and be
// for HOST. A certificate refused ends the open before a single byte of the dialogue is sent.
#pragma once
#include <string_view>

#include "platform/ports/serial.hpp"
#include "platform/ports/serial_tcp.hpp"
#include "platform/ports/tls_session.hpp"

namespace krx {

// Connects and shakes hands with the gateway at address ("HOST:PORT", an IPv6 address in brackets).
// NoDevice for a malformed address or TLS files that cannot be used, OpenFailed for a gateway that
// cannot be reached or does not complete the handshake within connect_timeout seconds, or that
// sends nothing of its handshake for the device's hand-shake time-out (1 second), Untrusted
// (the reason in plain words as the detail) for a certificate refused.
OpenResult OpenTlsPort(std::string_view address, const PortSettings& settings, const TlsFiles& files,
                       double connect_timeout = kTcpConnectTimeout);

// A port on a session already set up, for the gateway side of krx-bureau.
std::unique_ptr<SerialPort> TlsPortOn(std::unique_ptr<TlsSession> session, std::string name,
                                      const PortSettings& settings);

}  // namespace krx
