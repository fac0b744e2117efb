// The figures of the benchmark table. Each measures its figure and the reference beside it in the
// same run and returns its rows; a figure that cannot be measured yet says why in its row.
#pragma once
#include <vector>

#include "bench/report.hpp"

namespace krx::bench {

// krx0 idle at the menu and the access program in a long READCOM wait, against a busy-wait loop.
std::vector<Row> WaitingCpu();
// An 8 MB bureau stream shown in terminal mode, printing on and off, against picocom showing the
// same stream; and the peak memory after 1 MB and 8 MB.
std::vector<Row> TerminalThroughput();
// Bytes to the terminal for one character typed in a form field, against a full repaint.
std::vector<Row> KeystrokeOutput();
// exec of krx0 CREDIT to the drawn intro and menu, and a menu choice to the drawn form.
std::vector<Row> StartUpAndSwitching();
// A key at the main menu to the next screen wholly drawn, and F10 back, against a small Python
// curses program drawing the same screens.
std::vector<Row> NextScreen();
// krx0's resident memory at the main menu, beside picocom's.
std::vector<Row> MenuMemory();
// The error of Delay on the real clock.
std::vector<Row> DelayAccuracy();
// A whole CREDIT call against the built-in simulator: its overhead over the waits it must make,
// and the peak memory of the process through it.
std::vector<Row> WholeCall();
// Appending to the inquiry ledger, verifying a million events, the look-up a call makes.
std::vector<Row> LedgerFigures();

}  // namespace krx::bench
