// An ending of the process asked for from outside (a hang-up, a termination, the terminal gone,
// CTRL-C on the window-size screen) that a program with keyed data acts on from its normal flow,
// never inside a signal handler. While ending is deferred, the terminal guard's handler only
// records the signal here and wakes the key wait; the key wait then throws EndRequested, the
// launcher lets the program keep what it holds, and the entry function ends the process by that
// signal once the terminal is restored. RequestEnding and PendingEnding are async-signal-safe.
#pragma once
#include "platform/base/unwind.hpp"

namespace krx {

// Thrown by the key wait when an ending has been recorded.
struct EndRequested : Unwind {
    explicit EndRequested(int s) : signal(s) {}
    const char* what() const noexcept override { return "the process was asked to end"; }
    int signal;
};

// While deferred, an ending signal waits for the next key wait instead of ending the process.
void DeferEnding(bool deferred);
bool EndingDeferred();

// Records an ending by this signal; the first one recorded counts.
void RequestEnding(int signal);
// The recorded signal, 0 when none.
int PendingEnding();
// Forgets the recorded ending once it has been acted on.
void ClearEnding();

// Ends the process by the signal's default action, so the exit status is the signal's.
[[noreturn]] void EndBySignal(int signal);

}  // namespace krx
