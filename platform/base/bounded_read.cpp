#include "platform/base/bounded_read.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace krx {

OpenedFile::OpenedFile(const std::string& path) {
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer, and a serial device for its
    // carrier. It changes nothing for the reads of a regular file.
    m_fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (m_fd < 0) {
        m_error = errno;
        // A socket cannot be opened at all: still say what it is.
        if (m_error == ENXIO && ::stat(path.c_str(), &st) == 0) m_kind = FileKindName(st.st_mode);
        return;
    }
    if (::fstat(m_fd, &st) != 0) {
        m_error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        m_error = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        m_kind = FileKindName(st.st_mode);
    } else {
        m_size = st.st_size;
        return;
    }
    ::close(m_fd);
    m_fd = -1;
}

OpenedFile::~OpenedFile() {
    if (m_fd >= 0) ::close(m_fd);
}

BoundedText ReadBoundedText(const std::string& path, size_t most, TextEnd text_end) {
    BoundedText read;
    OpenedFile file(path);
    if (file.fd() < 0) {
        read.error = file.error();
        read.kind = file.kind();
        return read;
    }
    std::string text;
    text.reserve(std::min(static_cast<size_t>(file.size()), most + 1));
    char buf[16384];
    for (;;) {
        // One byte beyond the most tells a text of exactly that length from a longer one.
        size_t want = std::min(sizeof buf, most + 1 - text.size());
        ssize_t n = ::read(file.fd(), buf, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            read.error = errno;
            return read;
        }
        if (n == 0) break;
        const char* end = text_end == TextEnd::CtrlZ
                              ? static_cast<const char*>(std::memchr(buf, '\x1a', static_cast<size_t>(n)))
                              : nullptr;
        text.append(buf, end ? static_cast<size_t>(end - buf) : static_cast<size_t>(n));
        if (text.size() > most) {
            text.resize(most);
            read.longer = true;
            break;
        }
        if (end) break;
    }
    read.text = std::move(text);
    return read;
}

std::string FileKindName(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

std::string UnreadableReason(int error, const std::string& kind) {
    if (!kind.empty()) return "is " + kind + ", not a file";
    return std::string("cannot be read: ") + std::strerror(error);
}

}  // namespace krx
