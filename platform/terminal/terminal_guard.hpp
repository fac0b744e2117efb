// Gives the user's terminal back on every way out. The guard keeps what restoring takes ready for a
// signal handler: the terminal modes the program found and the saved "leave full-screen mode"
// bytes. Its restore is the first clean-up of the process's ending (process_ending.hpp), which runs
// it when an ending or crash signal arrives; the terminal runs it itself when it closes. Everything
// the restore does is async-signal-safe: no allocation, no stdio, no curses.
#pragma once
#include <string_view>

// The terminal modes are termios, known only to the .cpp files that set them.
struct termios;

namespace krx {

// Saves the terminal modes to go back to and registers the restore with the process's ending.
void ArmTerminalGuard(const termios& original);

// The bytes that take the terminal out of full-screen mode (attributes off, cursor visible, keypad
// off, back to the normal screen); used when a signal arrives. Truncated at 255 bytes.
void SetTerminalRestoreBytes(std::string_view bytes);

// From now on an ending signal restores the terminal before it takes effect.
void SetTerminalGuardActive(bool active);

// Restores the terminal the signal-safe way, once (no effect when not active).
void EmergencyRestoreTerminal();

// The terminal has gone (end of file or an error on reading keys): ends the program as a hang-up
// does, or, while ending is deferred, records a hang-up for the key wait.
void TerminalLost();

}  // namespace krx
