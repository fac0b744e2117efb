#include "platform/files/append_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace krx {

std::string AppendFile::Open(const std::string& path) {
    Close();
    m_fd = ::open(path.c_str(),
                  O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        int error = errno;
        return path + ": " + (error == ELOOP ? "is a symbolic link" : std::strerror(error));
    }
    // Not a device or a pipe (the open does not wait for a pipe's reader): those never end up as
    // the log file an installer reads.
    struct stat st {};
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return path + ": not a regular file";
    }
    // It holds the bureau's replies, social security numbers among them: the owner's only, as a
    // printer file is, however it was made.
    if ((st.st_mode & 077) != 0) ::fchmod(m_fd, st.st_mode & 0700);
    m_path = path;
    return "";
}

std::string AppendFile::Append(std::string_view bytes) {
    if (m_fd < 0) return "the file is not open";
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return m_path + ": " + (n < 0 ? std::strerror(errno) : "nothing written");
        }
    }
    return "";
}

void AppendFile::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

}  // namespace krx
