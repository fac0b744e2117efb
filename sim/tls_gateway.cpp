/*
 * Puts a simulator behind a TLS listener and serves clients one after another on the calling
 * thread. Once its handshake is done, a connection becomes a serial port, and a loop carries
 * characters both ways: those due from the simulator go out, then it waits, then what came in is
 * written to the simulator. The waits in both loops are limited to a second, so that stop is
 * noticed while nothing happens.
 */
#include "sim/tls_gateway.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/base/clock.hpp"
#include "platform/ports/serial_tls.hpp"

namespace krx::sim {
namespace {

// How long a client may take over its handshake.
constexpr double kHandshakeTime = 5.0;

int Listen(int port, int& bound, std::string& why) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        // Saved before the close, which may overwrite errno.
        why = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    // Read back from the socket, since with port 0 the number is not known until bind has chosen
    // it.
    bound = ntohs(a.sin_port);
    return fd;
}

// One client, from its handshake to the end of its connection.
void Serve(Simulator& sim, RealClock& clock, const std::shared_ptr<TlsContext>& context, int fd,
           const volatile std::sig_atomic_t& stop) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto session = std::make_unique<TlsSession>(context, fd);
    std::string why;
    if (session->Accept(kHandshakeTime, why) != TlsHandshake::Done) {
        sim.transcript().Add(clock.Now(), Flow::Event, "gateway: connection refused (" + why + ")");
        return;
    }
    std::unique_ptr<SerialPort> port = TlsPortOn(std::move(session), "gateway client", PortSettings{});
    // Comes after the handshake, so a refused client does not count as an opening. The speed sets
    // the pace unless the configuration gives a char_time.
    sim.Open(clock.Now(), 1200);
    while (!stop) {
        std::string due = sim.Take(clock.Now());
        if (!due.empty() && port->Write(due) == SerialStatus::Lost) break;
        // Waits for the simulator's next event, but between 0 and 1 s: an event 0.3 s ahead gives
        // 0.3, one already past gives 0, and none at all gives 1.
        clock.WaitUntil(clock.Now() + std::min(1.0, std::max(0.0, sim.NextTime() - clock.Now())),
                        {port.get()});
        std::string got;
        if (port->Read(got) == SerialStatus::Lost) break;
        if (!got.empty()) sim.Write(clock.Now(), got);
    }
    sim.Close(clock.Now());
}

}  // namespace

int ServeTlsGateway(Simulator& sim, const GatewayOptions& options, const volatile std::sig_atomic_t& stop) {
    std::string why;
    std::shared_ptr<TlsContext> context = TlsContext::Server(options.files, why);
    if (!context) {
        std::fprintf(stderr, "krx-bureau: %s\n", why.c_str());
        return 1;
    }
    int bound = 0;
    int listener = Listen(options.port, bound, why);
    if (listener < 0) {
        std::fprintf(stderr, "krx-bureau: cannot listen on port %d: %s\n", options.port, why.c_str());
        return 1;
    }
    RealClock clock;  // one for the whole run: the simulator's times never go back
    // Printed once listening has succeeded, so whoever reads the number can connect at once. The
    // flush matters because output to a pipe is buffered.
    std::printf("%d\n", bound);
    std::fflush(stdout);
    while (!stop) {
        pollfd p{listener, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) continue;  // nothing yet, or a signal: look at stop again
        int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        // Returns when the connection ends or stop is set; until then further clients wait in the
        // listen queue.
        if (fd >= 0) Serve(sim, clock, context, fd, stop);
    }
    ::close(listener);
    return 0;
}

}  // namespace krx::sim
