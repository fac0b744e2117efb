// KRX4, the access program: one call to the credit bureau per run, and the driver that runs the call
// through its layers, each a type of its own in access/:
//
//   call_state     the variables the layers share (CallState), handed to each by reference
//   call_trace     the communication trace and the progress line; display_table, the character
//                  tags they show; session_log, the installer's record of the line
//   line           SEND and READCOM on the open serial port; line_failure, what they throw
//   replies        the printer output (printer_output) and the bureau's replies
//   call_end       the keys that end a call, the hang-up, the failure handlers
//   modem          opening the port, the modem check, dialling, waiting for carrier
//   login          the log-in dialogue
//   request_loading, credit_request, requests
//                  the stored requests, the credit inquiry's lines, sending each kind
//   terminal_mode  typing to the bureau (access kind "KSR")
//   stored_defaults  the DEFAULT.DAT values a call uses, refused before the port opens when the
//                  defaults editor would refuse them
//
// Start-up and the access form, then the call: printer output, serial port, modem check and
// dialling (or waiting while the operator dials), log-in, the work of the access kind, hang-up, back
// to the main menu. A failed port or printer operation throws LineFailure up to the driver, which
// hands it to the failure handler of the phase in force (the modem check catches its own, as its
// handler resumes the check). The port and the printer output close on every way out of the program.
#pragma once
#include <optional>
#include <string>

#include "access/call_end.hpp"
#include "access/call_state.hpp"
#include "access/call_trace.hpp"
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

    // The layers, for the steps of a call run on their own.
    CallState& state() { return m_state; }
    CallTrace& trace() { return m_trace; }
    Line& line() { return m_line; }
    Replies& replies() { return m_replies; }
    CallEnd& call_end() { return m_call_end; }
    Modem& modem() { return m_modem; }
    Login& login() { return m_login; }

  protected:
    void MessageShown(const std::string& text) override;

  private:
    // Start values, trace emptied, stand-alone prompts, display table, the kind's frame; returns the
    // number of access form fields (5 or 7).
    int StartUp();
    // A line typed at the cursor, ended by Enter (the stand-alone prompts).
    std::string InputLine(const std::string& prompt);
    void AccessForm(int fields);
    // The first of the form's values that cannot go on the line (a character outside 32..126, an
    // empty security code or empty initials), told to the operator; 0 when all can.
    int RefusedField(int fields);
    // Terminal mode straight to the modem: no modem check, dialling or log-in.
    bool TalksToTheModem() const;
    // The security code has been wiped: the process may be dumped again.
    void CodeGone();
    void KeyLegend();
    // The call, from opening the printer output to the end of the work.
    void TheCall();
    // After the bureau accepted the log-in: send the requests of the kind, receive the replies,
    // hang up and return to the main menu (terminal mode for "KSR").
    [[noreturn]] void DoWork();

    // No core file while the access program runs: it holds the security code, then the replies.
    NoCoreFiles m_no_core_files;
    // From the access form to the end of the log-in, while the security code is in memory.
    std::optional<NotDumpable> m_code_held;
    CallState m_state;
    // The session log of the call, in the file the setting LOG names (relative to the office folder).
    SessionLog m_log{sys.files.Resolve(sys.settings.Get("LOG")), sys.clock};
    CallTrace m_trace{G, con, m_state, m_log};
    // The line and the printer output call back up to the end of a call (declared below) for keys
    // and a lost carrier; it is not used before it is made.
    Line m_line{*this, m_state, m_trace, m_call_end};
    Replies m_replies{*this, m_state, m_trace, m_line, m_call_end};
    CallEnd m_call_end{*this, m_state, m_trace, m_line, m_replies};
    Modem m_modem{*this, m_state, m_trace, m_line, m_replies, m_call_end};
    Login m_login{*this, m_state, m_trace, m_line, m_call_end};
    Requests m_requests{*this, m_state, m_trace, m_line, m_replies, m_call_end};
    TerminalMode m_terminal{*this, m_state, m_line, m_replies, m_call_end};
};

}  // namespace krx
