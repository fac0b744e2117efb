#include "platform/ports/serial_tcp.hpp"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/base/system_error.hpp"
#include "platform/ports/network_port.hpp"
#include "platform/ports/network_wait.hpp"

namespace krx {
namespace {

// How long closing waits for the server to end the connection in turn.
constexpr double kCloseWait = 1.0;

// What a send() or recv() that never waits came to: count bytes moved, or the errno of a failure.
template <class Call>
StreamIo SocketIo(Call call, size_t& count, int& error) {
    for (;;) {
        ssize_t n = call();
        if (n > 0) {
            count = static_cast<size_t>(n);
            return StreamIo::Ok;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return StreamIo::WouldBlock;
        error = n < 0 ? errno : 0;
        return StreamIo::Closed;
    }
}

class TcpPort final : public NetworkPort {
  public:
    using NetworkPort::NetworkPort;

    ~TcpPort() override {
        // Everything written goes out before the end of the connection, and the server's own end is
        // awaited (for a moment at most): closing while its last answer is still arriving resets the
        // connection, and a reset can cost the server the last bytes written, the hang-up among them.
        ::shutdown(m_fd, SHUT_WR);
        char buf[4096];
        double deadline = SteadySeconds() + kCloseWait;
        for (;;) {
            ssize_t n = ::recv(m_fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n > 0) continue;
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) break;
            double left = deadline - SteadySeconds();
            if (left <= 0) break;
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, PollMillis(left)) == 0) break;
        }
        ::close(m_fd);
    }

  private:
    StreamIo Send(const char* data, size_t n, size_t& done, int& error) override {
        return SocketIo([&] { return ::send(m_fd, data, n, MSG_NOSIGNAL | MSG_DONTWAIT); }, done, error);
    }
    StreamIo Receive(char* buf, size_t n, size_t& got, int& error) override {
        return SocketIo([&] { return ::recv(m_fd, buf, n, MSG_DONTWAIT); }, got, error);
    }
    short WantedEvents() const override { return POLLOUT; }
    bool ShortReceiveTakesAll() const override { return true; }
};

// Keep-alive probes notice a server that vanished without closing the connection (powered off,
// cable pulled) while the program only listens; the user time-out does the same while data it
// sent stays unacknowledged.
void TuneSocket(int fd) {
    int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);  // every character goes out at once
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    int idle = 30, interval = 10, count = 3;
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
    unsigned int user_timeout_ms = 60000;
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &user_timeout_ms, sizeof user_timeout_ms);
}

// Connects to one address before the deadline; the descriptor, or -1 with the reason in why and
// error.
int Connect(const addrinfo& a, double deadline, std::string& why, int& error) {
    error = 0;
    int fd = ::socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
    if (fd < 0) {
        error = errno;
        why = ErrnoText("socket", error);
        return -1;
    }
    if (::connect(fd, a.ai_addr, a.ai_addrlen) != 0) {
        error = errno;
        while (error == EINPROGRESS || error == EINTR) {
            pollfd p{fd, POLLOUT, 0};
            int n = ::poll(&p, 1, PollMillis(deadline - SteadySeconds()));
            if (n < 0 && errno == EINTR) continue;
            if (n == 0) {
                error = ETIMEDOUT;
                break;
            }
            socklen_t len = sizeof error;
            if (n < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = errno;
            break;
        }
    }
    if (error != 0) {
        why = std::strerror(error);
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::optional<TcpAddress> ParseTcpAddress(std::string_view text) {
    size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string_view host = text.substr(0, colon), port = text.substr(colon + 1);
    if (host.front() == '[') {
        if (host.size() < 3 || host.back() != ']') return std::nullopt;
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos) {
        return std::nullopt;  // an IPv6 address needs its brackets
    }
    if (port.empty() || port.size() > 5) return std::nullopt;
    long number = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    if (number < 1 || number > 65535) return std::nullopt;
    for (char c : host)
        if (static_cast<unsigned char>(c) <= 32 || c == '/' || c == '[' || c == ']') return std::nullopt;
    return TcpAddress{std::string(host), std::string(port)};
}

int ConnectTcp(const TcpAddress& address, double timeout, std::string& why, int& error) {
    error = 0;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    int rc = ::getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found);
    if (rc != 0) {
        why = ::gai_strerror(rc);
        return -1;
    }
    double deadline = SteadySeconds() + timeout;
    why = "no address";
    int fd = -1;
    for (addrinfo* a = found; a && fd < 0 && SteadySeconds() < deadline; a = a->ai_next)
        fd = Connect(*a, deadline, why, error);
    ::freeaddrinfo(found);
    if (fd >= 0) TuneSocket(fd);
    return fd;
}

OpenResult OpenTcpPort(std::string_view address, const PortSettings& settings, double connect_timeout) {
    std::string name = "tcp:" + std::string(address);
    auto where = ParseTcpAddress(address);
    if (!where) return {nullptr, SerialStatus::NoDevice, "not HOST:PORT", 0, name};
    std::string why;
    int error = 0;
    int fd = ConnectTcp(*where, connect_timeout, why, error);
    if (fd < 0) return {nullptr, SerialStatus::OpenFailed, why, error, name};
    return {std::make_unique<TcpPort>(fd, name, settings), SerialStatus::Ok, "", 0, name};
}

}  // namespace krx
