/*
 * Puts errno values into words and writes whole buffers to a descriptor, going on after partial
 * writes.
 */
#include "platform/system_error.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace krx {

std::string ErrnoText(const std::string& what, int error) { return what + ": " + std::strerror(error); }

bool WriteAll(int fd, const char* data, size_t len) {
    while (len > 0) {
        ssize_t n = ::write(fd, data, len);
        // A signal came before any byte was written: no failure, so try again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace krx
