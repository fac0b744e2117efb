/*
 * Opens a serial port over TLS by parsing the address, loading the certificates, connecting a TCP
 * socket and shaking hands on it, in that order. The finished session is wrapped in a port whose
 * sends and receives go straight to it. Each step that fails ends the open with its own status and
 * reason.
 */
#include "platform/ports/serial_tls.hpp"

#include <algorithm>

#include "platform/ports/network_port.hpp"
#include "platform/ports/network_wait.hpp"

namespace krx {
namespace {

class TlsPort final : public NetworkPort {
  public:
    // The base class is initialised before m_session, so fd() is read while the parameter still
    // holds the session.
    TlsPort(std::unique_ptr<TlsSession> session, std::string name, const PortSettings& settings)
        : NetworkPort(session->fd(), std::move(name), settings), m_session(std::move(session)) {}

  private:
    StreamIo Send(const char* data, size_t n, size_t& done, int&) override {
        return m_session->Write(data, n, done);
    }
    StreamIo Receive(char* buf, size_t n, size_t& got, int&) override { return m_session->Read(buf, n, got); }
    short WantedEvents() const override { return m_session->WantedEvents(); }
    // One TLS read returns data from a single record at most, so a short count can leave more
    // already waiting.
    bool ShortReceiveTakesAll() const override { return false; }

    // Closes the descriptor in its destructor; the port must not close it as well.
    std::unique_ptr<TlsSession> m_session;
};

}  // namespace

std::unique_ptr<SerialPort> TlsPortOn(std::unique_ptr<TlsSession> session, std::string name,
                                      const PortSettings& settings) {
    return std::make_unique<TlsPort>(std::move(session), std::move(name), settings);
}

OpenResult OpenTlsPort(std::string_view address, const PortSettings& settings, const TlsFiles& files,
                       double connect_timeout) {
    std::string name = "tls:" + std::string(address);
    auto where = ParseTcpAddress(address);
    if (!where) return {nullptr, SerialStatus::NoDevice, "not HOST:PORT", 0, name};
    std::string why;
    std::shared_ptr<TlsContext> context = TlsContext::Client(files, why);
    if (!context) return {nullptr, SerialStatus::NoDevice, why, 0, name};

    // Connecting and handshake share this limit: of 5 seconds, 2 spent connecting leave 3. The
    // name lookup, which ConnectTcp does not count, can use up more than the whole, hence the
    // floor of 0 below.
    double deadline = SteadySeconds() + connect_timeout;
    int error = 0;
    int fd = ConnectTcp(*where, connect_timeout, why, error);
    if (fd < 0) return {nullptr, SerialStatus::OpenFailed, why, error, name};
    // From here the session owns fd, and every return without a port closes it.
    auto session = std::make_unique<TlsSession>(context, fd);
    // A gateway that took the connection but says nothing is given up on after the device's own
    // time-out, as a modem that never raises its lines would be, not after the whole opening time.
    switch (session->Connect(where->host, std::max(0.0, deadline - SteadySeconds()), settings.WriteTimeout(),
                             why)) {
        case TlsHandshake::Done:
            return {TlsPortOn(std::move(session), name, settings), SerialStatus::Ok, "", 0, name};
        case TlsHandshake::Refused:
            return {nullptr, SerialStatus::Untrusted, why, 0, name};
        case TlsHandshake::Failed:
            break;
    }
    return {nullptr, SerialStatus::OpenFailed, why, 0, name};
}

}  // namespace krx
