/*
 * Marks a serial device as taken through a lock file that holds the owner's process id. The id is
 * written to a temporary file, which is then linked to the lock's name; the returned PortLock
 * stands for that file, is registered with the release code while it lives, and removes the file
 * when destroyed. A failure to make the lock comes back as Ok with no lock and a reason; InUse is
 * returned only when a live process holds it.
 */
#include "platform/serial_lock.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/serial_release.hpp"

namespace krx {
namespace {

// The process id a lock file names, 0 when it names none.
long LockOwner(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return 0;
    char buf[64] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    long pid = 0;
    // Text form "%10d\n"; some old tools wrote the id as a binary int.
    if (std::sscanf(buf, "%ld", &pid) != 1 && n == sizeof(int)) {
        // Reached when the bytes hold no readable number and are exactly the size of an int; they
        // are taken in this machine's byte order.
        int binary = 0;
        std::memcpy(&binary, buf, sizeof binary);
        pid = binary;
    }
    return pid > 0 ? pid : 0;
}

// Signal 0 sends nothing and only tests whether the process exists; EPERM means it does, under
// another user. Ids of 0 and below are kept from kill, which would take them as groups of
// processes.
bool Alive(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

std::string LockFileName(const std::string& device_path) {
    size_t slash = device_path.find_last_of('/');
    return "LCK.." + (slash == std::string::npos ? device_path : device_path.substr(slash + 1));
}

PortLock::PortLock(std::string path) : m_path(std::move(path)), m_release_slot(RegisterLockFile(m_path)) {}

PortLock::~PortLock() {
    UnregisterLockFile(m_release_slot);
    // The file is removed only if it still names this process, so a lock since taken by another
    // stays.
    if (LockOwner(m_path) == static_cast<long>(::getpid())) ::unlink(m_path.c_str());
}

PortLock::Result PortLock::Take(const std::string& lock_dir, const std::string& device_path) {
    if (lock_dir.empty()) return {nullptr, SerialStatus::Ok, "no lock folder is set"};
    std::string path = lock_dir + "/" + LockFileName(device_path);
    std::string temp = lock_dir + "/LTMP." + std::to_string(::getpid());

    // Written whole under a temporary name, then linked into place: the lock appears complete or not at all.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return {nullptr, SerialStatus::Ok, Errno("lock folder " + lock_dir)};
    char text[16];
    int len = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(::getpid()));
    bool written = ::write(fd, text, static_cast<size_t>(len)) == len;
    ::fchmod(fd, 0644);
    ::close(fd);
    if (!written) {
        ::unlink(temp.c_str());
        return {nullptr, SerialStatus::Ok, Errno("lock file " + temp)};
    }

    // link fails with EEXIST when the name is taken, so test and claim are one step. A first try
    // that clears a stale file leaves the second to claim the name.
    for (int tries = 0; tries < 2; ++tries) {
        if (::link(temp.c_str(), path.c_str()) == 0) {
            ::unlink(temp.c_str());
            return {std::unique_ptr<PortLock>(new PortLock(path)), SerialStatus::Ok, ""};
        }
        if (errno != EEXIST) break;
        long owner = LockOwner(path);
        if (Alive(owner)) {
            ::unlink(temp.c_str());
            return {nullptr, SerialStatus::InUse,
                    "locked by process " + std::to_string(owner) + " (" + path + ")"};
        }
        ::unlink(path.c_str());  // stale: its process has gone
    }
    // Put into words before the unlink, which may change errno.
    std::string why = Errno("lock file " + path);
    ::unlink(temp.c_str());
    return {nullptr, SerialStatus::Ok, why};
}

}  // namespace krx
