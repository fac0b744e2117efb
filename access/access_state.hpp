// The access program's own variables, shared by all its steps, with their start values; lost when
// the program ends. Which failure handler is in force, and what a failed port or printer operation
// reports to it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "access/display_table.hpp"
#include "commons/program.hpp"

namespace krx {

struct AccessState {
    int16_t PORTOPEN = 0;
    // The bureau line is up: set when the log-in dialogue begins; lets READCOM notice carrier loss.
    int16_t ONLINE = 0;
    float MODEMFAILS = 0;
    // READCOM looks at the keyboard while it waits (cleared in terminal mode).
    int16_t POLLKEYS = kYes;
    float PROGRESSROW = 13;
    // Where reply lines go: 1 screen only, 2 printer output only, 3 both.
    float PRINTMODE = 2;
    float TRACENEXT = 1;
    // The access form's values after input, blanks stripped (entries 1..7).
    InputTexts ANSWER{};

    // READCOM: what it collected, what it waits for and for how long, and whether more is waiting.
    std::string MODEM;
    std::string TARGET;
    float TIMELIMIT = 0;
    int16_t MOREDATA = 0;
    CtrlNames CTRLNAME{};

    // The lines of one credit inquiry (entries 1..5: name, address, former address, employment,
    // identification); an empty entry is not sent.
    std::array<std::string, 6> SEGMENT{};
    // The unfinished last line of a reply (or of typed text), waiting for its line end.
    std::string CARRY;
    // Terminal mode: what the operator typed and has not yet gone to the printer output, and
    // whether Enter sends CTRL-S.
    std::string TYPED;
    int16_t AUTOCTRLS = 0;
};

// READCOM stops collecting once MODEM holds more than this many characters.
inline constexpr size_t kModemBound = 240;
// The end-of-request mark, the end-of-reply mark, and the character that opens the hang-up.
inline constexpr char kCtrlS = 19, kCtrlQ = 17, kCtrlD = 4;

// The failure handler in force: exactly one at any time, chosen by the phase of the call.
enum class Phase {
    StartUp,          // before the call: no port or printer output yet
    LoadingRequests,  // "There is No data to Send"
    PrinterOutput,    // not ready: wait and try again
    SerialPort,       // one retry, then "Could not open ..."
    ModemCheck,       // the check has failed: open the port again, or give up
    Dialling,         // "No connection could be established with the bureau"
    Online,           // the online failure handler: "Connection was lost unexpectedly; error #"
    TerminalMode,     // "KSR Connection Has Been Lost"
};

// The failure numbers shown after "error #" and kept in the trace.
enum class FailureCode : int {
    DeviceTimeout = 24,      // clear-to-send or data-set-ready missing
    DeviceFault = 25,        // the printer output does not take a line
    DeviceIoError = 57,      // the serial device went away
    DeviceUnavailable = 68,  // no port is open
};

// A failed port or printer operation, on its way to the handler in force.
struct LineFailure {
    FailureCode code;
    std::string detail;
};

}  // namespace krx
