// How a call ended, as a value: what a layer of the access program returns when the call cannot go
// on, or raises as CallEnded where the stack between it and the driver is deep (READCOM inside a
// reply, a key answered during a wait). The driver hands it to the end of the call (call_ending),
// the one place that shows its messages, hangs up, records it and switches program.
#pragma once
#include <string>
#include <utility>

#include "platform/base/unwind.hpp"

namespace krx {

struct CallOutcome {
    enum class Kind {
        Done,              // the work of the access kind is done
        F10,               // the operator ended the call for the main menu
        F9,                // the operator ended the call and the system
        CarrierLost,       // the bureau's line dropped (NO CARRIER) while on line
        NoConnection,      // dialling gave no CONNECT, or the line failed while dialling
        BureauSilent,      // no sign-on prompt came
        LoginRefused,      // the bureau did not accept the log-in
        DecodeRefused,     // the bureau did not answer the decode opening with PROCEED
        PortNotOpened,     // the serial port could not be opened
        ModemSilent,       // the modem did not answer its check
        OnlineFailure,     // a port or printer operation failed (error)
        TerminalLineLost,  // a port or printer operation failed in terminal mode
        GaveUp,            // a second failure while the first was being answered
        FileNotLoaded,     // a request file is there but would not load (text: the fault)
        NoData,            // nothing of the access kind to send
        AccessUnknown,     // G.ACCESS names no access kind (text: G.ACCESS)
        NoDefaults,        // no communications defaults are loaded
        DialTypeRefused,   // the dial type cannot go on the line
        DefaultRefused,    // a DEFAULT.DAT value the defaults editor would refuse (text: the message)
        PrinterRefused,    // the printer of the defaults is no printer port
        LedgerRefused,     // the inquiry ledger cannot be written, so no call is made (text: why)
        LedgerFailed,      // the inquiry ledger could not be written during the call (text: why)
        NothingLeft,       // every request was answered lately, and the operator left them all out
        ProgramEnded,      // the program returned without an ending of its own
        Ended,             // the process was asked to end while on line (signal: which signal)
    };

    CallOutcome() = default;
    explicit CallOutcome(Kind k) : kind(k) {}

    static CallOutcome FileNotLoaded(std::string fault);
    static CallOutcome AccessUnknown(std::string access);
    // message: which DEFAULT.DAT value, what it holds and why the editor would refuse it.
    static CallOutcome DefaultRefused(std::string message);
    // port: n of COMn; refusal: the gateway's reason for a certificate it does not trust, shown
    // after the message ("" for none); reason: the device and the system's reason.
    static CallOutcome PortNotOpened(std::string port, std::string refusal, std::string reason);
    // error: the failure number shown after "error #".
    static CallOutcome OnlineFailure(int error);
    // problem: "Inquiry ledger LEDGER.CSV cannot be written: reason".
    static CallOutcome LedgerRefused(std::string problem);
    static CallOutcome LedgerFailed(std::string problem);
    // signal: SIGTERM, SIGHUP, SIGINT or SIGQUIT, by which the process ends once the call has.
    static CallOutcome Ended(int signal);

    // The words the session log ends the call with ("hung up", "F10, hung up").
    std::string Word() const;

    Kind kind = Kind::Done;
    // What the ending names beyond its fixed words: the fault of the request file, the access text,
    // the port.
    std::string text;
    // PortNotOpened: the gateway's refusal, shown after the message.
    std::string detail;
    // PortNotOpened: the device and the system's reason, for the session log.
    std::string reason;
    // OnlineFailure: the failure number.
    int error = 0;
    // Ended: the signal the process was asked to end by.
    int signal = 0;
};

// A call's ending on its way up to the driver of the access program.
class CallEnded : public Unwind {
  public:
    explicit CallEnded(CallOutcome ended) : outcome(std::move(ended)) {}
    const char* what() const noexcept override { return "the end of a call outside the access program"; }

    CallOutcome outcome;
};

}  // namespace krx
