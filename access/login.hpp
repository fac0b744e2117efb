// The log-in: wake the bureau's sign-on prompt, send the log-in text (member number, security code,
// initials, access type), wait for PROCEED. A bureau that does not answer or does not accept ends
// the call.
#pragma once
#include "access/call_end.hpp"
#include "access/call_state.hpp"
#include "access/call_trace.hpp"
#include "access/line.hpp"
#include "commons/program.hpp"

namespace krx {

class Login {
  public:
    Login(Program& program, CallState& state, CallTrace& trace, Line& line, CallEnd& end)
        : m_program(program), m_state(state), m_trace(trace), m_line(line), m_end(end) {}

    // Returns once the bureau accepted the log-in; the security code is wiped however it ends.
    void LoginDialogue();

  private:
    Program& m_program;
    CallState& m_state;
    CallTrace& m_trace;
    Line& m_line;
    CallEnd& m_end;
};

}  // namespace krx
