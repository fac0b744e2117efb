/*
 * Carries bytes over a connection through the back end's Send and Receive, which never wait
 * themselves. Write sleeps in poll() between sends until all is out or time is up, while Pull
 * takes what has arrived and returns; a closed connection goes to Lose from either.
 */
#include "platform/ports/network_port.hpp"

#include <poll.h>

#include "platform/ports/network_wait.hpp"

namespace krx {

SerialStatus NetworkPort::Write(std::string_view bytes) {
    if (m_lost) return SerialStatus::Lost;
    // One deadline covers the whole text: partial sends do not extend it.
    double deadline = SteadySeconds() + m_settings.WriteTimeout();
    size_t done = 0;
    while (done < bytes.size()) {
        size_t n = 0;
        int error = 0;
        StreamIo io = Send(bytes.data() + done, bytes.size() - done, n, error);
        done += n;
        if (io == StreamIo::Ok) continue;
        if (io == StreamIo::Closed) return Lose(error);
        double left = deadline - SteadySeconds();
        if (left <= 0) return SerialStatus::Timeout;
        // Asked anew each round, since a TLS session may need to read before it can send.
        pollfd p{m_fd, WantedEvents(), 0};
        if (::poll(&p, 1, PollMillis(left)) > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
            return Lose();
    }
    return SerialStatus::Ok;
}

void NetworkPort::Pull() {
    if (m_lost) return;
    char buf[SerialInput::kSize];
    while (size_t room = m_input.Room()) {
        size_t got = 0;
        int error = 0;
        StreamIo io = Receive(buf, room, got, error);
        if (io == StreamIo::Ok) {
            m_input.Append(buf, got);
            if (got < room && ShortReceiveTakesAll()) return;  // no second call to learn so
            continue;
        }
        if (io == StreamIo::Closed) Lose(error);
        return;
    }
}

}  // namespace krx
