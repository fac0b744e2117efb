// The access program's own variables, shared by the layers of a call and handed to each of them by
// reference, with their start values; lost when the program ends. Also the phase of the call, which
// chooses the failure handler in force, what the program read from the shared state at its start
// (the access kind, the defaults as types), and the security code from the access form on.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "access/access_kind.hpp"
#include "commons/defaults.hpp"
#include "commons/program.hpp"
#include "commons/text.hpp"
#include "platform/base/display_table.hpp"
#include "platform/base/secret_text.hpp"

namespace krx {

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

// The lines of one credit inquiry (entries 1..5: name, address, former address, employment,
// identification); an empty entry is not sent.
using Segments = std::array<std::string, 6>;

// Where reply lines go.
enum class PrintMode { Screen, Printer, Both };

// A reply being taken in, as a failure or F9/F10 finds it: its current piece (MODEM) and CARRY not
// yet output, or (terminal mode) shown as it came, with only CARRY waiting for the printer output.
enum class ReplyUnderway { No, Pieces, ShownAsItCame };

struct CallState {
    int16_t PORTOPEN = 0;
    // The bureau line is up: set when the log-in dialogue begins; lets READCOM notice carrier loss.
    int16_t ONLINE = 0;
    int MODEMFAILS = 0;
    // READCOM looks at the keyboard while it waits (cleared in terminal mode).
    int16_t POLLKEYS = kYes;
    int PROGRESSROW = 13;
    PrintMode PRINTMODE = PrintMode::Printer;
    // The trace entry written next (1 to 249; 250 once the trace is full).
    int TRACENEXT = 1;
    // The access form's values after input, blanks stripped (entries 1..7); the security code
    // (entry 4) is taken from it into code as the form hands it over.
    InputTexts ANSWER{};
    // The permissible purpose typed on the access form, when the office asks for one (PURPOSE).
    std::string purpose;

    // What READCOM collected last (or the modem check's answers): the error trap shows it.
    std::string MODEM;
    CtrlNames CTRLNAME{};

    Segments SEGMENT{};
    // The unfinished last line of a reply (or of typed text), waiting for its line end.
    std::string CARRY;
    // Terminal mode: what the operator typed and has not yet gone to the printer output, and
    // whether Enter sends CTRL-S.
    std::string TYPED;
    int16_t AUTOCTRLS = 0;
    ReplyUnderway reply = ReplyUnderway::No;
    // The bytes of the reply being taken in (or the last one), as they came from the line.
    size_t reply_bytes = 0;

    Phase phase = Phase::StartUp;
    // A failure is being answered: a printer that fails in a wait of that answer does not fail it
    // again, and a second failure of the line gives the line up.
    bool answering_failure = false;

    // Read from the shared state at the start: G.ACCESS ("ALL" goes on as Decode once its credit
    // inquiries and DTEC requests are sent) and the named defaults.
    AccessKind kind = AccessKind::Credit;
    Defaults defaults;

    // The security code, from the access form until the log-in text has gone out.
    SecretText code;
    // The log-in attempts are underway: a modem that lost the line echoes the log-in text back, and
    // the code must not reach the trace or the screen in the clear, so they show it as asterisks.
    bool code_on_line = false;
};

// READCOM stops collecting once MODEM holds more than this many characters.
inline constexpr size_t kModemBound = 240;
// The end-of-request mark, the end-of-reply mark, and the character that opens the hang-up.
inline constexpr char kCtrlS = 19, kCtrlQ = 17, kCtrlD = 4;

}  // namespace krx
