/*
 * Puts errno values into words and writes whole buffers, going on after short writes and EINTR;
 * only WriteAllWaiting also waits when the descriptor reports EAGAIN.
 */
#include "platform/base/system_error.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace krx {

std::string ErrnoText(const std::string& what, int error) { return what + ": " + std::strerror(error); }

bool WriteAll(int fd, const char* data, size_t len) {
    while (len > 0) {
        ssize_t n = ::write(fd, data, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteAllWaiting(int fd, std::string_view data, int wait_ms, const std::function<bool()>& give_up) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n > 0) {
            data.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n == 0 || (errno != EINTR && errno != EAGAIN)) return false;
        if (errno == EAGAIN) {
            pollfd out{fd, POLLOUT, 0};
            ::poll(&out, 1, wait_ms);
        }
        // Reached only after EINTR or a wait, never after progress. The poll result is not needed,
        // as the next write shows the state; without give_up the retries have no limit.
        if (give_up && give_up()) return false;
    }
    return true;
}

}  // namespace krx
