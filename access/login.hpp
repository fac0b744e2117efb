// The log-in: wake the bureau's sign-on prompt, send the log-in text (member number, security code,
// initials, access type), wait for PROCEED. A bureau that does not answer or does not accept ends
// the call.
#pragma once
#include <optional>

#include "access/call_outcome.hpp"
#include "access/call_state.hpp"
#include "access/call_trace.hpp"
#include "access/line.hpp"
#include "commons/program.hpp"

namespace krx {

class Login {
  public:
    Login(Program& program, CallState& state, CallTrace& trace, Line& line, LineWatcher& watcher)
        : m_program(program), m_state(state), m_trace(trace), m_line(line), m_watcher(watcher) {}

    // None once the bureau accepted the log-in; the security code is gone once the log-in text
    // has been sent, accepted or not.
    [[nodiscard]] std::optional<CallOutcome> LoginDialogue();

  private:
    Program& m_program;
    CallState& m_state;
    CallTrace& m_trace;
    Line& m_line;
    LineWatcher& m_watcher;
};

}  // namespace krx
