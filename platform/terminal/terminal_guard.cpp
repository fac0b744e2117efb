/*
 * Keeps the terminal modes and the leave bytes in one static record, so that a signal handler can
 * put the terminal back with nothing more than a write and tcsetattr. Arming registers the
 * restore, which does nothing until the guard is made active.
 */
#include "platform/terminal/terminal_guard.hpp"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "platform/base/process_ending.hpp"
#include "platform/base/system_error.hpp"

namespace krx {
namespace {

struct GuardState {
    volatile sig_atomic_t active = 0;
    termios original{};
    char restore[256] = {};
    size_t restore_len = 0;
};

GuardState g_guard;

}  // namespace

void ArmTerminalGuard(const termios& original) {
    g_guard.original = original;
    RegisterCleanUp(CleanUp::Terminal, EmergencyRestoreTerminal);
}

void SetTerminalRestoreBytes(std::string_view bytes) {
    size_t n = bytes.size() < sizeof(g_guard.restore) ? bytes.size() : sizeof(g_guard.restore) - 1;
    std::memcpy(g_guard.restore, bytes.data(), n);
    g_guard.restore_len = n;
}

void SetTerminalGuardActive(bool active) { g_guard.active = active ? 1 : 0; }

void EmergencyRestoreTerminal() {
    if (!g_guard.active) return;
    // Cleared before the writing, so a signal that arrives during the restore does not start it
    // again.
    g_guard.active = 0;
    WriteAll(STDOUT_FILENO, g_guard.restore, g_guard.restore_len);
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_guard.original);
}

void TerminalLost() {
    if (EndingDeferred()) {
        RequestEnding(SIGHUP);
        return;
    }
    EndBySignal(SIGHUP);
}

}  // namespace krx
