// How the process ends, owned here alone: every signal disposition of the programs, set once at the
// start; one handler, which records the signal and wakes the program's wait; and one ordered list
// of clean-ups that give back what the process holds before a signal ends it. Everything that holds
// something the end of the process must give back registers its clean-up here; nothing else
// installs a signal handler.
//
// What each signal does once installed:
//   SIGHUP, SIGTERM, SIGINT   end the program: the clean-ups run, then the signal takes the course it
//                             had before (its default action), so the exit status is the signal's.
//                             While ending is deferred (a program with keyed data runs, or a call is
//                             on line) they are only recorded and the wait woken: the key wait throws
//                             EndRequested (a call's every wait ends the call), the launcher lets the
//                             program keep what it holds, and the entry function ends the process by
//                             that signal (EndBySignal) once the terminal is restored. The first one
//                             recorded counts.
//   SIGQUIT                   ends the program at once, not deferred for keyed data; the clean-ups
//                             run first. While a call is on line (deferred with quit_too) it is
//                             deferred like the three above, so that the call ends as its other
//                             endings do, but only as the first ending recorded: one that comes
//                             after an ending was recorded still ends the program at once.
//   SIGSEGV, SIGABRT, SIGBUS, a crash: the clean-ups marked for a crash run (the terminal, the
//   SIGFPE, SIGILL            ports), not the printers, whose held bytes may be what the fault
//                             spoiled; then the earlier handler (a sanitizer's report) or the default
//                             action, and a fault faults again at the same place.
//   SIGWINCH                  recorded and the wait woken; the terminal redraws at its size.
//   SIGPIPE                   ignored: a print command or a gateway that went away reads as a write
//                             that failed, never as the end of the program.
// A signal that is ignored at the start (a program started with nohup) stays ignored.
//
// The clean-ups run in this order, each one async-signal-safe (no allocation, no stdio, no locks):
//   1. Terminal     the terminal restored: the operator gets the shell's screen back at once.
//   2. SerialPorts  DTR and RTS dropped, the line settings put back and the port lock files removed:
//                   the modem hangs up and the next call finds the port free.
//   3. Printers     what the printer buffers hold written out; a printer that takes nothing is
//                   given a second each, so this may take longest and comes after what the
//                   operator and the bureau wait for.
//   4. OfficeLock   the office folder let go of, last: another copy started in the folder finds
//                   everything of this one given back. The lock file itself stays (removing a file
//                   others may have open would let two copies lock two different files).
#pragma once
#include "platform/base/unwind.hpp"

namespace krx {

// Sets every disposition above, once; later calls do nothing. The entry function of every program
// calls it first thing.
void InstallProcessEnding();

// The clean-ups, in the order they run.
enum class CleanUp { Terminal, SerialPorts, Printers, OfficeLock };

// Puts the clean-up in its place in the list (again: replaces it). It runs on every ending signal
// from then on, also when the process holds nothing any more, so it checks what it has to give back.
// Async-signal-safe itself.
void RegisterCleanUp(CleanUp step, void (*clean_up)());

// The read end of the pipe that receives a byte for every window size change and every deferred
// ending, for a wait to sleep on (-1 before installing).
int WakeFd();
// Empties the pipe; true when a window size change had been reported.
bool TakeWindowChange();

// Thrown by the key wait when an ending has been recorded.
struct EndRequested : Unwind {
    explicit EndRequested(int s) : signal(s) {}
    const char* what() const noexcept override { return "the process was asked to end"; }
    int signal;
};

// While deferred, an ending signal waits for the next key wait instead of ending the process;
// quit_too: SIGQUIT as well, as the first ending recorded (a call on line).
void DeferEnding(bool deferred, bool quit_too = false);
bool EndingDeferred();

// Records an ending by this signal; the first one recorded counts. Async-signal-safe.
void RequestEnding(int signal);
// The recorded signal, 0 when none. Async-signal-safe.
int PendingEnding();
// Forgets the recorded ending once it has been acted on.
void ClearEnding();

// Ends the process by the signal's default action, so the exit status is the signal's, after the
// clean-ups have run; no core file is written (the ending was asked for: it is no crash).
[[noreturn]] void EndBySignal(int signal);

}  // namespace krx
