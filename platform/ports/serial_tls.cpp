#include "platform/ports/serial_tls.hpp"

#include <poll.h>

#include <algorithm>
#include <cmath>

#include "platform/ports/network_wait.hpp"
#include "platform/ports/serial_input.hpp"

namespace krx {
namespace {

class TlsPort final : public DescriptorPort {
  public:
    TlsPort(std::unique_ptr<TlsSession> session, std::string name, const PortSettings& settings)
        : DescriptorPort(session->fd()),
          m_session(std::move(session)),
          m_name(std::move(name)),
          m_settings(settings) {}

    // A gateway that stops taking data within the hand-shake time-out is a device time-out, as a
    // modem holding clear-to-send down would be.
    SerialStatus Write(std::string_view bytes) override {
        if (m_lost) return SerialStatus::Lost;
        double deadline = SteadySeconds() + m_settings.WriteTimeout();
        size_t done = 0;
        while (done < bytes.size()) {
            size_t n = 0;
            TlsIo io = m_session->Write(bytes.data() + done, bytes.size() - done, n);
            done += n;
            if (io == TlsIo::Ok) continue;
            if (io == TlsIo::Closed) return Lose();
            double left = deadline - SteadySeconds();
            if (left <= 0) return SerialStatus::Timeout;
            pollfd p{m_fd, m_session->WantedEvents(), 0};
            if (::poll(&p, 1, PollMillis(left)) > 0 && (p.revents & (POLLERR | POLLNVAL))) return Lose();
        }
        return SerialStatus::Ok;
    }

    ModemLines Lines() override { return {}; }

    std::string Name() const override { return m_name; }

  private:
    // Takes what the gateway has sent, as far as there is room. Bytes the session has decrypted but
    // not handed on show nowhere on the socket, so taking stops only when the session has nothing
    // more (or the buffer is full, and then Ready() holds until the program reads).
    void Pull() override {
        if (m_lost) return;
        char buf[SerialInput::kSize];
        while (size_t room = m_input.Room()) {
            size_t n = 0;
            TlsIo io = m_session->Read(buf, room, n);
            if (io == TlsIo::Ok) {
                m_input.Append(buf, n);
                continue;
            }
            if (io == TlsIo::Closed) Lose();
            return;
        }
    }

    std::unique_ptr<TlsSession> m_session;
    std::string m_name;
    PortSettings m_settings;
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

    double deadline = SteadySeconds() + connect_timeout;
    int error = 0;
    int fd = ConnectTcp(*where, connect_timeout, why, error);
    if (fd < 0) return {nullptr, SerialStatus::OpenFailed, why, error, name};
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
