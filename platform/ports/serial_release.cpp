/*
 * Keeps two fixed tables, open devices and lock file paths, that normal code fills and a signal
 * handler can walk. Registering returns a slot index for the matching unregister call, and the
 * `used` flag alone decides whether an entry counts. The release handles devices before lock
 * files, so a port has its settings back before its lock is gone.
 */
#include "platform/ports/serial_release.hpp"

#include <limits.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/base/process_ending.hpp"

namespace krx {
namespace {

constexpr int kSlots = 8;

// A slot is filled completely before `used` is set, and `used` is cleared before it is reused, so
// a handler that interrupts either sees a whole entry or none.
struct DeviceSlot {
    volatile std::sig_atomic_t used = 0;
    int fd = -1;
    pid_t owner = 0;
    termios saved{};
};

struct LockSlot {
    volatile std::sig_atomic_t used = 0;
    pid_t owner = 0;
    char path[PATH_MAX] = {};
};

DeviceSlot g_devices[kSlots];
LockSlot g_locks[kSlots];

// The fences stop the compiler from moving an entry's plain writes across the flag. They give
// order towards a handler on the same thread, not between threads.
void Publish(volatile std::sig_atomic_t& used, int value) {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    used = value;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace

int RegisterOpenDevice(int fd, const termios& saved) {
    RegisterCleanUp(CleanUp::SerialPorts, ReleaseSerialPortsFromSignal);
    for (int i = 0; i < kSlots; ++i) {
        DeviceSlot& s = g_devices[i];
        if (s.used) continue;
        s.fd = fd;
        s.owner = ::getpid();
        s.saved = saved;
        Publish(s.used, 1);
        return i;
    }
    return -1;
}

void UnregisterOpenDevice(int slot) {
    // The -1 that registering returns for a full table may be passed in and does nothing.
    if (slot >= 0 && slot < kSlots) Publish(g_devices[slot].used, 0);
}

int RegisterLockFile(const std::string& path) {
    // The ending zero must fit too: with a PATH_MAX of 4096 the longest path recorded has 4095
    // characters.
    if (path.size() >= PATH_MAX) return -1;
    RegisterCleanUp(CleanUp::SerialPorts, ReleaseSerialPortsFromSignal);
    for (int i = 0; i < kSlots; ++i) {
        LockSlot& s = g_locks[i];
        if (s.used) continue;
        std::memcpy(s.path, path.c_str(), path.size() + 1);
        s.owner = ::getpid();
        Publish(s.used, 1);
        return i;
    }
    return -1;
}

void UnregisterLockFile(int slot) {
    if (slot >= 0 && slot < kSlots) Publish(g_locks[slot].used, 0);
}

void ReleaseSerialPortsFromSignal() {
    int saved_errno = errno;
    pid_t self = ::getpid();  // a child between fork and exec holds copies it must not release
    for (DeviceSlot& s : g_devices) {
        if (!s.used || s.owner != self) continue;
        int lines = TIOCM_DTR | TIOCM_RTS;
        ::ioctl(s.fd, TIOCMBIC, &lines);
        ::tcsetattr(s.fd, TCSANOW, &s.saved);
        s.used = 0;
    }
    for (LockSlot& s : g_locks) {
        if (!s.used || s.owner != self) continue;
        ::unlink(s.path);
        s.used = 0;
    }
    // The interrupted code may be about to read errno, which the calls above can change.
    errno = saved_errno;
}

}  // namespace krx
