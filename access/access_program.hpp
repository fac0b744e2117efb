// KRX4, the access program: one call to the credit bureau per run, and the driver that runs the call
// through its layers, each a type of its own in access/:
//
//   call_state     the variables the layers share (CallState), handed to each by reference;
//                  access_kind, the kind of call read from G.ACCESS
//   call_trace     the communication trace and the progress line (the character tags they show
//                  are platform/base/display_table); session_log, the installer's record of the line
//   line           SEND and READCOM on the open serial port; line_failure, what they throw
//   replies        the printer output (printer_output) and the bureau's replies
//   call_keys      F9 and F10, which end a call at any time
//   call_signals   a signal that ends the process, which ends a call on line at its next wait
//   modem          opening the port, the modem check, dialling, waiting for carrier
//   login          the log-in dialogue
//   request_loading, credit_request, requests
//                  the stored requests, the credit inquiry's lines, sending each kind
//   terminal_mode  typing to the bureau (access kind "KSR")
//   call_outcome   how a call ended, as a value (CallOutcome), and CallEnded, which carries it up
//   failure_handler
//                  the answer of the phase in force to a LineFailure
//   call_ending    the end of the call: the one place that shows an ending, hangs up, records it
//                  and switches program
//   call_ledger, outgoing_requests, resend_question
//                  the call's events in the inquiry ledger, the requests it will send, and the
//                  question before sending again what was answered lately
//   stored_defaults
//                  the DEFAULT.DAT values a call uses, refused before the port opens when the
//                  defaults editor would refuse them
//
// Run: start-up and the access form, the inquiry ledger opened and the requests answered lately
// looked up (both before the port opens), then the call: printer output, serial port, modem check and
// dialling (or waiting while the operator dials), log-in, the work of the access kind. Each step
// returns how the call ended when it cannot go on, or raises it (CallEnded) from deep inside; a
// failed port or printer operation throws LineFailure up to the driver, which asks the failure
// handler of the phase in force for the ending (the modem check asks it for its own, as its
// handler resumes the check). Run hands the ending to the end of the call. The port and the
// printer output close on every way out of the program.
#pragma once
#include <optional>
#include <string>

#include "access/call_ending.hpp"
#include "access/call_keys.hpp"
#include "access/call_ledger.hpp"
#include "access/call_outcome.hpp"
#include "access/call_signals.hpp"
#include "access/call_state.hpp"
#include "access/call_trace.hpp"
#include "access/failure_handler.hpp"
#include "access/line.hpp"
#include "access/login.hpp"
#include "access/modem.hpp"
#include "access/replies.hpp"
#include "access/requests.hpp"
#include "access/session_log.hpp"
#include "access/terminal_mode.hpp"
#include "commons/program.hpp"
#include "platform/base/secret_hold.hpp"

namespace krx {

class AccessProgram : public Program {
  public:
    AccessProgram(Platform& platform, SharedState& g);
    ~AccessProgram() override;

    void Run() override;

    // Reads what the program takes from the shared state, once at its start: the access kind of
    // G.ACCESS and the defaults as types. False when G.ACCESS names no access kind.
    bool ReadSharedState();

    // The layers, for the steps of a call run on their own.
    CallState& state() { return m_state; }
    CallTrace& trace() { return m_trace; }
    Line& line() { return m_line; }
    Replies& replies() { return m_replies; }
    CallKeys& keys() { return m_keys; }
    FailureHandler& failures() { return m_failures; }
    CallEnding& ending() { return m_ending; }
    Modem& modem() { return m_modem; }
    Login& login() { return m_login; }

  protected:
    void MessageShown(const std::string& text) override;

  private:
    // From the start to the end of the work; returns how the call ended.
    CallOutcome Access();
    // Start values, trace emptied, stand-alone prompts, the shared state read, display table, the
    // kind's frame; an ending when no call can be made.
    std::optional<CallOutcome> StartUp();
    // A line typed at the cursor, ended by Enter (the stand-alone prompts).
    std::string InputLine(const std::string& prompt);
    // The access form; the security code it takes is handed to the call state. With PURPOSE = ask,
    // the permissible purpose follows the initials.
    void AccessForm();
    // The first of the form's values that cannot go on the line (a character outside 32..126, an
    // empty security code or empty initials) or a purpose not in PURPOSES, told to the operator; 0
    // when all can. purpose_field: where the purpose is on the form, 0 when it is not asked.
    int RefusedField(int fields, int purpose_field);
    // Terminal mode straight to the modem: no modem check, dialling or log-in. use_computer: the
    // field of the form that answers "Use computer to log in".
    bool TalksToTheModem(int use_computer = 6) const;
    // Before the port opens: the ledger opened, the requests answered lately offered to be left
    // out, and the start of the call recorded; an ending when no call is made.
    std::optional<CallOutcome> BeforeTheCall();
    // The security code has been wiped: the process may be dumped again.
    void CodeGone();
    void KeyLegend();
    // The call, from opening the printer output to the end of the work.
    CallOutcome TheCall();
    // After the bureau accepted the log-in: send the requests of the kind and receive the replies
    // (terminal mode for "KSR").
    CallOutcome DoWork();

    // No core file while the access program runs: it holds the security code, then the replies.
    NoCoreFiles m_no_core_files;
    // From the access form to the end of the log-in, while the security code is in memory.
    std::optional<NotDumpable> m_code_held;
    CallState m_state;
    // The session log of the call, in the file the setting LOG names (relative to the office folder).
    SessionLog m_log{sys.files.Resolve(sys.settings.Get("LOG")), sys.clock,
                     sys.settings.LogsFullSsn() ? SsnInLog::Full : SsnInLog::Masked};
    CallTrace m_trace{G, con, m_state, m_log};
    // The inquiry ledger, in the file the setting LEDGER names (relative to the office folder).
    CallLedger m_ledger{sys.files.Resolve(sys.settings.ledger), sys.settings.ledger, sys.clock};
    CallKeys m_keys{*this};
    Line m_line{*this, m_state, m_trace, m_keys};
    Replies m_replies{*this, m_state, m_trace, m_line, m_keys};
    // After the printer output's: its wait comes first, so what is printed goes out before the
    // ending is raised.
    CallSignals m_signals{sys.clock};
    FailureHandler m_failures{m_state, m_trace, m_line};
    CallEnding m_ending{*this, m_state, m_trace, m_line, m_replies, m_failures, m_ledger};
    Modem m_modem{*this, m_state, m_trace, m_line, m_keys, m_failures};
    Login m_login{*this, m_state, m_trace, m_line, m_keys};
    Requests m_requests{*this, m_state, m_trace, m_line, m_replies, m_ledger};
    TerminalMode m_terminal{*this, m_state, m_line, m_replies};
};

}  // namespace krx
