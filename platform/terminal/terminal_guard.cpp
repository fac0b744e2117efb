#include "platform/terminal/terminal_guard.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/base/ending_request.hpp"
#include "platform/base/system_error.hpp"
#include "platform/ports/serial_release.hpp"

namespace krx {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kSignalCount = sizeof(kEndingSignals) / sizeof(kEndingSignals[0]);

struct GuardState {
    volatile sig_atomic_t active = 0;
    volatile sig_atomic_t armed = 0;
    termios original{};
    char restore[256] = {};
    size_t restore_len = 0;
    struct sigaction previous[kSignalCount] = {};
    bool caught[kSignalCount] = {};
    struct sigaction previous_winch = {};
    int wake_read = -1;
    int wake_write = -1;
};

GuardState g_guard;

int SignalIndex(int sig) {
    for (size_t i = 0; i < kSignalCount; ++i)
        if (kEndingSignals[i] == sig) return static_cast<int>(i);
    return -1;
}

// The bytes on the wake-up pipe: a window size change, or an ending left to the key wait.
constexpr char kWindowChanged = 'w';
constexpr char kEndingRecorded = 'e';

void Wake(char why) {
    if (g_guard.wake_write >= 0) {
        [[maybe_unused]] ssize_t n = ::write(g_guard.wake_write, &why, 1);  // a full pipe already wakes
    }
}

// The signals an operator or the system sends to end the program; a program with keyed data to keep
// may take them from its key wait. Crash signals and SIGQUIT always take effect at once.
bool Deferrable(int sig) { return sig == SIGHUP || sig == SIGTERM || sig == SIGINT; }

void OnEndingSignal(int sig) {
    int saved_errno = errno;
    if (Deferrable(sig) && EndingDeferred()) {
        // The first one counts; another while the program keeps its data (a shell passing its own
        // hang-up on to its jobs) changes nothing.
        RequestEnding(sig);
        Wake(kEndingRecorded);
        errno = saved_errno;
        return;
    }
    EmergencyRestoreTerminal();
    ReleaseSerialPortsFromSignal();  // DTR down and the lock files gone before the program ends
    // Let the signal take the course it had before we caught it. It is blocked while this handler
    // runs, so it takes effect as soon as the handler returns; a fault re-faults at the same place.
    int i = SignalIndex(sig);
    if (i >= 0) ::sigaction(sig, &g_guard.previous[i], nullptr);
    ::raise(sig);
    errno = saved_errno;
}

void OnWindowChange(int) {
    int saved_errno = errno;
    Wake(kWindowChanged);
    errno = saved_errno;
}

}  // namespace

void ArmTerminalGuard(const termios& original) {
    if (g_guard.armed) return;
    g_guard.original = original;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        g_guard.wake_read = fds[0];
        g_guard.wake_write = fds[1];
    }
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = OnEndingSignal;
    for (size_t i = 0; i < kSignalCount; ++i) {
        int sig = kEndingSignals[i];
        ::sigaction(sig, nullptr, &g_guard.previous[i]);
        if (g_guard.previous[i].sa_handler == SIG_IGN) continue;
        g_guard.caught[i] = ::sigaction(sig, &sa, nullptr) == 0;
    }
    struct sigaction winch {};
    sigemptyset(&winch.sa_mask);
    winch.sa_handler = OnWindowChange;
    winch.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &winch, &g_guard.previous_winch);
    g_guard.armed = 1;
}

void SetTerminalRestoreBytes(std::string_view bytes) {
    size_t n = bytes.size() < sizeof(g_guard.restore) ? bytes.size() : sizeof(g_guard.restore) - 1;
    std::memcpy(g_guard.restore, bytes.data(), n);
    g_guard.restore_len = n;
}

void SetTerminalGuardActive(bool active) { g_guard.active = active ? 1 : 0; }

void DisarmTerminalGuard() {
    if (!g_guard.armed) return;
    g_guard.active = 0;
    for (size_t i = 0; i < kSignalCount; ++i)
        if (g_guard.caught[i]) ::sigaction(kEndingSignals[i], &g_guard.previous[i], nullptr);
    ::sigaction(SIGWINCH, &g_guard.previous_winch, nullptr);
    for (bool& c : g_guard.caught) c = false;
    int r = g_guard.wake_read, w = g_guard.wake_write;
    g_guard.wake_read = g_guard.wake_write = -1;
    if (r >= 0) ::close(r);
    if (w >= 0) ::close(w);
    g_guard.armed = 0;
}

void EmergencyRestoreTerminal() {
    if (!g_guard.active) return;
    g_guard.active = 0;
    WriteAll(STDOUT_FILENO, g_guard.restore, g_guard.restore_len);
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_guard.original);
}

int WindowChangeFd() { return g_guard.wake_read; }

bool TakeWindowChange() {
    if (g_guard.wake_read < 0) return false;
    bool changed = false;
    char buf[64];
    ssize_t n = 0;
    while ((n = ::read(g_guard.wake_read, buf, sizeof buf)) > 0)
        for (ssize_t i = 0; i < n; ++i) changed = changed || buf[i] == kWindowChanged;
    return changed;
}

void TerminalLost() {
    if (EndingDeferred()) {
        RequestEnding(SIGHUP);
        return;
    }
    EmergencyRestoreTerminal();
    std::signal(SIGHUP, SIG_DFL);
    ::raise(SIGHUP);
}

}  // namespace krx
