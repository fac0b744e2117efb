#include "platform/files/office_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>

#include "platform/base/data_dir.hpp"
#include "platform/base/process_ending.hpp"
#include "platform/base/process_id.hpp"

namespace krx {
namespace {

// The descriptor of the lock this process holds, -1 for none, for the clean-up of its ending. A
// child between fork and exec shares the lock: only the process that took it lets go of it.
volatile std::sig_atomic_t g_held_fd = -1;
volatile std::sig_atomic_t g_holder = 0;

// Lets go of the folder as the last clean-up of an ending signal: by then the terminal, the port
// and the printers have been given back. The kernel would let go of it a moment later anyway, as the
// process ends. Async-signal-safe.
void LetGoFromSignal() {
    int saved_errno = errno;
    if (g_held_fd >= 0 && g_holder == ::getpid()) ::flock(g_held_fd, LOCK_UN);
    errno = saved_errno;
}

}  // namespace

OfficeLock::~OfficeLock() {
    if (g_held_fd == m_fd) g_held_fd = -1;
    ::close(m_fd);
}

OfficeLock::Result OfficeLock::Take(const std::string& folder) {
    std::string path = folder + "/" + kOfficeLockName;
    // Not inherited by print commands: a print job still running must not hold the folder. Not held
    // up by a FIFO planted under the lock's name.
    int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | flags, 0600);
    int made_error = errno;
    bool writable = fd >= 0;
    if (!writable) fd = ::open(path.c_str(), O_RDONLY | flags);  // another user's lock file
    if (fd < 0) {
        Result none;
        none.problem = std::string(kOfficeLockName) + " cannot be made in " + AbsolutePath(folder) + " (" +
                       std::strerror(made_error) +
                       "); a second copy of the system started there would not be kept out";
        return none;
    }
    struct stat st {};
    if (writable && ::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0700);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        Result busy;
        busy.in_use = errno == EWOULDBLOCK;
        char text[32] = {};
        ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        if (n > 0) busy.holder = ParseProcessId(std::string_view(text, static_cast<size_t>(n)));
        ::close(fd);
        return busy;
    }
    if (writable) {
        std::string pid = std::to_string(::getpid()) + "\n";
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
        }
    }
    Result taken;
    taken.lock.reset(new OfficeLock(fd));
    g_holder = ::getpid();
    g_held_fd = fd;
    RegisterCleanUp(CleanUp::OfficeLock, LetGoFromSignal);
    return taken;
}

std::string InUseMessage(const OfficeLock::Result& taken) {
    std::string text = "The system is already in use in this folder";
    if (taken.holder > 0) text += " (process " + std::to_string(taken.holder) + ")";
    return text;
}

}  // namespace krx
