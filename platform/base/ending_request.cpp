/*
 * Two globals that a signal handler may write carry the deferral flag and the first recorded
 * signal.
 */
#include "platform/base/ending_request.hpp"

#include <unistd.h>

#include <csignal>

namespace krx {
namespace {

volatile sig_atomic_t g_deferred = 0;
volatile sig_atomic_t g_pending = 0;

}  // namespace

void DeferEnding(bool deferred) { g_deferred = deferred ? 1 : 0; }

bool EndingDeferred() { return g_deferred != 0; }

void RequestEnding(int signal) {
    if (g_pending == 0) g_pending = signal;
}

int PendingEnding() { return g_pending; }

void ClearEnding() { g_pending = 0; }

void EndBySignal(int signal) {
    // A handler still installed or a blocked signal would keep the raise from ending the process.
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

}  // namespace krx
