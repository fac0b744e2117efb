// Gives the user's terminal back on every way out. While armed, the guard catches the signals that
// end the program (interrupt, termination, hang-up, quit) and the crash signals; its handler writes
// the saved "leave full-screen mode" bytes, puts back the terminal modes the program found, gives
// back the serial ports (serial_release.hpp), and then lets the signal take its earlier course (the
// default action, or a handler installed before, such as a sanitizer's report), so the exit status
// is the signal's. Everything the handler does is async-signal-safe: no allocation, no stdio, no
// curses.
//
// While ending is deferred (ending_request.hpp: a program with keyed data runs), a hang-up, a
// termination or an interrupt is only recorded and the key wait woken; the program then keeps its
// data and the process ends by that signal from the entry function.
//
// Window size changes are reported through a wake-up pipe, so a sleeping wait sees them.
#pragma once
#include <string_view>

// The terminal modes are termios, known only to the .cpp files that set them.
struct termios;

namespace krx {

// Saves the terminal modes to go back to and catches the ending signals. A signal that is ignored
// at the start (a program started with nohup) stays ignored.
void ArmTerminalGuard(const termios& original);

// The bytes that take the terminal out of full-screen mode (attributes off, cursor visible, keypad
// off, back to the normal screen); used when a signal arrives. Truncated at 255 bytes.
void SetTerminalRestoreBytes(std::string_view bytes);

// From now on an ending signal restores the terminal before it takes effect.
void SetTerminalGuardActive(bool active);

// Puts back the earlier signal handlers. The caller has already restored the terminal.
void DisarmTerminalGuard();

// Restores the terminal the signal-safe way, once (no effect when not active).
void EmergencyRestoreTerminal();

// The read end of the pipe that receives a byte for every window size change and every deferred
// ending (-1 before arming).
int WindowChangeFd();
// Empties the pipe; true when a size change had been reported.
bool TakeWindowChange();

// The terminal has gone (end of file or an error on reading keys): ends the program as a hang-up
// does, or, while ending is deferred, records a hang-up for the key wait.
void TerminalLost();

}  // namespace krx
