/*
 * Builds the call endings that carry data beyond their kind, and words each ending for the
 * records. The factories fill just the fields their kind needs and leave the rest at their
 * defaults. CallEnding::Record passes Word's text to both the session log and the ledger, while
 * text and detail go into the messages EndCall shows the operator.
 */
#include "access/call_outcome.hpp"

#include <csignal>

#include "commons/text.hpp"

namespace krx {
namespace {

std::string SignalName(int signal) {
    switch (signal) {
        case SIGHUP:
            return "SIGHUP";
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGQUIT:
            return "SIGQUIT";
        // Other numbers stay readable: 42 gives "signal 42".
        default:
            return "signal " + std::to_string(signal);
    }
}

// An ending whose message names one text of its own.
CallOutcome WithText(CallOutcome::Kind kind, std::string text) {
    CallOutcome o(kind);
    o.text = std::move(text);
    return o;
}

}  // namespace

CallOutcome CallOutcome::FileNotLoaded(std::string fault) {
    return WithText(Kind::FileNotLoaded, std::move(fault));
}

CallOutcome CallOutcome::DefaultRefused(std::string message) {
    return WithText(Kind::DefaultRefused, std::move(message));
}

CallOutcome CallOutcome::AccessUnknown(std::string access) {
    return WithText(Kind::AccessUnknown, std::move(access));
}

// The three strings part ways later: text and detail make up the operator's message, while reason
// appears only in Word. Swapping two arguments would still compile, as all are strings.
CallOutcome CallOutcome::PortNotOpened(std::string port, std::string refusal, std::string reason) {
    CallOutcome o(Kind::PortNotOpened);
    o.text = std::move(port);
    o.detail = std::move(refusal);
    o.reason = std::move(reason);
    return o;
}

CallOutcome CallOutcome::OnlineFailure(int error) {
    CallOutcome o(Kind::OnlineFailure);
    o.error = error;
    return o;
}

CallOutcome CallOutcome::LedgerRefused(std::string problem) {
    return WithText(Kind::LedgerRefused, std::move(problem));
}

CallOutcome CallOutcome::LedgerFailed(std::string problem) {
    return WithText(Kind::LedgerFailed, std::move(problem));
}

// The signal is used twice: Word names it in the record, and EndCall throws it on in EndRequested
// once the line is closed.
CallOutcome CallOutcome::Ended(int signal) {
    CallOutcome o(Kind::Ended);
    o.signal = signal;
    return o;
}

// The endings before the call starts never reach the session log (it has no call open then); their
// words name them for a record of every way the program ended.
std::string CallOutcome::Word() const {
    // "Hung up" is said only of endings that EndCall takes through HangUp. Those that just close
    // the line, such as ModemSilent or GaveUp, are worded without it, so a new kind should follow
    // its branch in EndCall.
    switch (kind) {
        // These four read the same in the records; what sets the three refusals apart is the
        // message shown on the screen.
        case Kind::Done:
        case Kind::BureauSilent:
        case Kind::LoginRefused:
        case Kind::DecodeRefused:
            return "hung up";
        case Kind::F10:
            return "F10, hung up";
        case Kind::F9:
            return "F9, hung up, system ended";
        case Kind::CarrierLost:
            return "connection has been lost, hung up";
        case Kind::NoConnection:
            return "no connection with the bureau, hung up";
        case Kind::PortNotOpened:
            // Uses reason, not the text and detail that the operator sees, so the record holds the
            // device and the system's own explanation.
            return "the port could not be opened: " + reason;
        case Kind::ModemSilent:
            return "the modem does not answer";
        case Kind::OnlineFailure:
            return "connection lost unexpectedly; error #" + NumberText(error);
        case Kind::TerminalLineLost:
            return "KSR connection lost";
        case Kind::GaveUp:
            return "line given up after a second failure";
        case Kind::FileNotLoaded:
            return "a request file would not load";
        case Kind::NoData:
            return "no data to send";
        case Kind::AccessUnknown:
            return "access kind not expected";
        case Kind::NoDefaults:
            return "no defaults loaded";
        case Kind::DialTypeRefused:
            return "the dial type cannot be sent";
        case Kind::DefaultRefused:
            return "a stored default the editor would refuse";
        case Kind::LedgerRefused:
            return "the inquiry ledger cannot be written, no call made";
        // Differs from LedgerRefused in that the call was already under way, so EndCall hangs up
        // before recording this.
        case Kind::LedgerFailed:
            return "the inquiry ledger cannot be written, hung up";
        case Kind::NothingLeft:
            return "every request answered before, none sent";
        // The session log ends a call refused for its printer port as one that ended without an
        // ending of its own.
        case Kind::PrinterRefused:
        case Kind::ProgramEnded:
            return "the program ended";
        case Kind::Ended:
            return SignalName(signal) + ", line closed, system ended";
    }
    // Reached only if kind holds a value outside the enumerators, as each one returns above. The
    // switch has no default, which lets a compiler warn when a new kind has no words.
    return "the program ended";
}

}  // namespace krx
