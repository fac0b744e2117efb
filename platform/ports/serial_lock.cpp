#include "platform/ports/serial_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/process_id.hpp"
#include "platform/base/system_error.hpp"
#include "platform/ports/serial_release.hpp"

namespace krx {
namespace {

pid_t OwnerIn(int fd) {
    char buf[64] = {};
    ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    return n > 0 ? LockOwnerOf(std::string_view(buf, static_cast<size_t>(n))) : 0;
}

// The process id a lock file names, 0 when it names none. Lock files are opened without waiting: a
// FIFO planted in the shared lock folder must not hold up the call.
pid_t LockOwner(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    pid_t pid = OwnerIn(fd);
    ::close(fd);
    return pid;
}

bool Alive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

// Waits a little for the flock on a lock file that another taker is judging right now. Such a taker
// only reads the file and renames over it; someone holding it longer is treated as holding the port.
bool LockForJudging(int fd) {
    for (int tries = 0; tries < 100; ++tries) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        ::usleep(10000);
    }
    return false;
}

bool SameFile(int fd, const std::string& path) {
    struct stat open_file {
    }, named{};
    return ::fstat(fd, &open_file) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

// The lock file's temporary, created exclusively in the shared lock folder under a name no one can
// guess; removed when it goes unless it was renamed into place.
struct LockTemporary {
    explicit LockTemporary(const std::string& lock_dir) : path(lock_dir + "/LTMP.XXXXXX") {
        int fd = ::mkostemp(path.data(), O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            error = ErrnoText("lock folder " + lock_dir, errno);
            path.clear();
            return;
        }
        char text[16];
        int len = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
        bool written = ::write(fd, text, static_cast<size_t>(len)) == len && ::fchmod(fd, 0644) == 0;
        if (!written) error = ErrnoText("lock file " + path, errno);
        ::close(fd);
    }
    ~LockTemporary() {
        if (!path.empty()) ::unlink(path.c_str());
    }
    std::string path;
    std::string error;
};

}  // namespace

pid_t LockOwnerOf(std::string_view contents) {
    if (pid_t pid = ParseProcessId(contents)) return pid;
    // Some old tools wrote the id as a binary int.
    if (contents.size() == sizeof(int)) {
        int binary = 0;
        std::memcpy(&binary, contents.data(), sizeof binary);
        return binary > 0 ? static_cast<pid_t>(binary) : 0;
    }
    return 0;
}

std::string LockFileName(const std::string& device_path) {
    // The name the other serial programs give it: below /dev/ every "/" becomes "_" (/dev/pts/3 is
    // pts_3, so two pseudo-terminals never share ttyN-like names); elsewhere the last part.
    const std::string dev = "/dev/";
    if (device_path.size() > dev.size() && device_path.compare(0, dev.size(), dev) == 0) {
        std::string name = device_path.substr(dev.size());
        for (char& c : name)
            if (c == '/') c = '_';
        return "LCK.." + name;
    }
    size_t slash = device_path.find_last_of('/');
    return "LCK.." + (slash == std::string::npos ? device_path : device_path.substr(slash + 1));
}

std::string LockedDevice(const std::string& device_path) {
    char resolved[PATH_MAX];
    return ::realpath(device_path.c_str(), resolved) ? std::string(resolved) : device_path;
}

PortLock::PortLock(std::string path) : m_path(std::move(path)), m_release_slot(RegisterLockFile(m_path)) {}

PortLock::~PortLock() {
    UnregisterLockFile(m_release_slot);
    if (LockOwner(m_path) == ::getpid()) ::unlink(m_path.c_str());
}

PortLock::Result PortLock::Take(const std::string& lock_dir, const std::string& device_path) {
    if (lock_dir.empty()) return {nullptr, SerialStatus::Ok, "no lock folder is set"};
    std::string path = lock_dir + "/" + LockFileName(LockedDevice(device_path));

    // Written whole before it gets the lock's name: the lock appears complete or not at all.
    LockTemporary temp(lock_dir);
    if (!temp.error.empty()) return {nullptr, SerialStatus::Ok, temp.error};
    auto ours = [&] { return Result{std::unique_ptr<PortLock>(new PortLock(path)), SerialStatus::Ok, ""}; };
    auto in_use = [&](pid_t owner) {
        return Result{nullptr, SerialStatus::InUse,
                      "locked by process " + std::to_string(owner) + " (" + path + ")"};
    };

    for (int tries = 0; tries < 10; ++tries) {
        if (::link(temp.path.c_str(), path.c_str()) == 0) return ours();
        if (errno != EEXIST) return {nullptr, SerialStatus::Ok, ErrnoText("lock file " + path, errno)};
        // A lock is there. Whoever holds a flock on that very file may judge it and, when its process
        // has gone, replace it in one step by a complete lock of its own; two takers of the same stale
        // lock thus take turns, and the second finds the first one's lock.
        int held = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (held < 0 && errno == ENOENT) continue;  // let go of meanwhile
        // ELOOP: a link planted under the lock's name, which is no lock.
        if (held < 0 && errno != ELOOP)
            return {nullptr, SerialStatus::Ok, ErrnoText("lock file " + path, errno)};
        if (held >= 0) {
            if (!LockForJudging(held)) {
                pid_t owner = OwnerIn(held);
                ::close(held);
                return in_use(owner);
            }
            if (!SameFile(held, path)) {  // replaced while we waited: judge the new one
                ::close(held);
                continue;
            }
            pid_t owner = OwnerIn(held);
            if (Alive(owner)) {
                ::close(held);
                return in_use(owner);
            }
        }
        // Stale (its process has gone, or it names none), or a link that is no lock file at all.
        bool replaced = ::rename(temp.path.c_str(), path.c_str()) == 0;
        int err = errno;
        if (held >= 0) ::close(held);
        if (!replaced) {
            errno = err;
            return {nullptr, SerialStatus::Ok, ErrnoText("lock file " + path, errno)};
        }
        temp.path.clear();
        pid_t now = LockOwner(path);
        if (now == ::getpid()) return ours();
        return in_use(now);
    }
    // Others keep taking and giving the lock back: it is in use.
    return in_use(LockOwner(path));
}

}  // namespace krx
