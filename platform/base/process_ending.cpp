#include "platform/base/process_ending.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace krx {
namespace {

// The signals that end the program when asked to from outside, and those of a crash.
constexpr int kEndingSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kCaughtSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kCaughtCount = sizeof(kCaughtSignals) / sizeof(kCaughtSignals[0]);

// Which clean-ups still run when the process crashed: those that give back what others wait for.
constexpr bool kRunsOnCrash[] = {true, true, false, false};
constexpr size_t kCleanUpCount = sizeof(kRunsOnCrash) / sizeof(kRunsOnCrash[0]);
static_assert(static_cast<size_t>(CleanUp::OfficeLock) + 1 == kCleanUpCount);

std::atomic<void (*)()> g_clean_ups[kCleanUpCount];
static_assert(std::atomic<void (*)()>::is_always_lock_free);

struct sigaction g_previous[kCaughtCount];
bool g_installed = false;
int g_wake_read = -1;
int g_wake_write = -1;

volatile sig_atomic_t g_deferred = 0;
volatile sig_atomic_t g_quit_deferred = 0;
volatile sig_atomic_t g_pending = 0;

// The bytes on the wake-up pipe: a window size change, or an ending left to the key wait.
constexpr char kWindowChanged = 'w';
constexpr char kEndingRecorded = 'e';

void Wake(char why) {
    if (g_wake_write >= 0) {
        [[maybe_unused]] ssize_t n = ::write(g_wake_write, &why, 1);  // a full pipe already wakes
    }
}

bool Among(int sig, const int* signals, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (signals[i] == sig) return true;
    return false;
}

bool Crash(int sig) { return Among(sig, kCrashSignals, sizeof(kCrashSignals) / sizeof(kCrashSignals[0])); }

// The signals an operator or the system sends to end the program; a program with keyed data to keep
// may take them from its key wait, and a call on line from its next wait. Crash signals take effect
// at once, and so does SIGQUIT, except as the first ending recorded while a call is on line.
bool Deferred(int sig) {
    if (sig == SIGQUIT) return g_quit_deferred && g_pending == 0;
    return (sig == SIGHUP || sig == SIGTERM || sig == SIGINT) && g_deferred;
}

void RunCleanUps(bool crash) {
    for (size_t i = 0; i < kCleanUpCount; ++i) {
        if (crash && !kRunsOnCrash[i]) continue;
        if (void (*clean_up)() = g_clean_ups[i].load()) clean_up();
    }
}

// The one handler of every signal caught.
void OnSignal(int sig) {
    int saved_errno = errno;
    if (sig == SIGWINCH) {
        Wake(kWindowChanged);
        errno = saved_errno;
        return;
    }
    if (Deferred(sig)) {
        // Another while the program keeps its data (a shell passing its own hang-up on to its jobs)
        // changes nothing.
        RequestEnding(sig);
        Wake(kEndingRecorded);
        errno = saved_errno;
        return;
    }
    RunCleanUps(Crash(sig));
    // The signal takes the course it had before it was caught. It is blocked while this handler
    // runs, so it takes effect as soon as the handler returns; a fault faults again at the same place.
    for (size_t i = 0; i < kCaughtCount; ++i)
        if (kCaughtSignals[i] == sig) ::sigaction(sig, &g_previous[i], nullptr);
    ::raise(sig);
    errno = saved_errno;
}

}  // namespace

void InstallProcessEnding() {
    if (g_installed) return;
    g_installed = true;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        g_wake_read = fds[0];
        g_wake_write = fds[1];
    }
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    // One clean-up at a time: a second ending signal waits for the first one's clean-ups. A crash
    // inside them is not held back.
    sigemptyset(&sa.sa_mask);
    for (int sig : kEndingSignals) sigaddset(&sa.sa_mask, sig);
    for (size_t i = 0; i < kCaughtCount; ++i) {
        int sig = kCaughtSignals[i];
        ::sigaction(sig, nullptr, &g_previous[i]);
        if (g_previous[i].sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &sa, nullptr);
    }
    struct sigaction winch {};
    sigemptyset(&winch.sa_mask);
    winch.sa_handler = OnSignal;
    winch.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &winch, nullptr);
    struct sigaction ignore {};
    sigemptyset(&ignore.sa_mask);
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr);
}

void RegisterCleanUp(CleanUp step, void (*clean_up)()) { g_clean_ups[static_cast<size_t>(step)] = clean_up; }

int WakeFd() { return g_wake_read; }

bool TakeWindowChange() {
    if (g_wake_read < 0) return false;
    bool changed = false;
    char buf[64];
    ssize_t n = 0;
    while ((n = ::read(g_wake_read, buf, sizeof buf)) > 0)
        for (ssize_t i = 0; i < n; ++i) changed = changed || buf[i] == kWindowChanged;
    return changed;
}

void DeferEnding(bool deferred, bool quit_too) {
    g_deferred = deferred ? 1 : 0;
    g_quit_deferred = deferred && quit_too ? 1 : 0;
}

bool EndingDeferred() { return g_deferred != 0; }

void RequestEnding(int signal) {
    if (g_pending == 0) g_pending = signal;
}

int PendingEnding() { return g_pending; }

void ClearEnding() { g_pending = 0; }

void EndBySignal(int signal) {
    // No other ending signal may run the clean-ups over these.
    sigset_t ending;
    sigemptyset(&ending);
    for (int sig : kEndingSignals) sigaddset(&ending, sig);
    ::sigprocmask(SIG_BLOCK, &ending, nullptr);
    RunCleanUps(false);
    // An ending asked for is no crash: a SIGQUIT that ended a call writes no core, whatever the
    // limit the program has put back on its way out.
    rlimit no_core{};
    if (::getrlimit(RLIMIT_CORE, &no_core) == 0) {
        no_core.rlim_cur = 0;
        ::setrlimit(RLIMIT_CORE, &no_core);
    }
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

}  // namespace krx
