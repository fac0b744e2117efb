#include "platform/files/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/base/system_error.hpp"

namespace krx {

std::string FileResult::Reason() const { return ok() ? "" : std::strerror(error); }

std::string FileResult::Describe() const { return ok() ? path : path + ": " + Reason(); }

std::string FileStore::Resolve(const std::string& name) const {
    std::string path = name;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        std::string drive(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
        std::string dir = m_settings.Get(drive);
        if (dir.empty()) dir = drive;  // an unmapped drive is a folder of that name
        path = dir + "/" + name.substr(2);
    }
    if (!m_base.empty() && !path.empty() && path[0] != '/') path = m_base + "/" + path;
    return path;
}

FileBytes FileStore::ReadBytes(const std::string& name) {
    FileBytes read;
    read.result.path = Resolve(name);
    // Not held up by a FIFO or a device planted under a file's name in a shared folder: only a
    // regular file is read (ENXIO, as the system says of a name that leads to no file it can use).
    int fd = ::open(read.result.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        read.result.error = errno;
        return read;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        read.result.error = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        ::close(fd);
        return read;
    }
    std::string bytes;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            read.result.error = errno;
            ::close(fd);
            return read;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    read.bytes = std::move(bytes);
    return read;
}

std::optional<std::vector<std::string>> FileStore::ReadLines(const std::string& name) {
    FileBytes read = ReadBytes(name);
    if (!read.bytes) return std::nullopt;
    return SplitLines(DosText(*read.bytes));
}

}  // namespace krx
