// The modem: opening the serial port to it, the check that it answers, dialling the bureau with
// retries, or waiting while the operator dials by hand. Each step ends the program where the call
// cannot go on.
#pragma once
#include "access/call_end.hpp"
#include "access/call_state.hpp"
#include "access/call_trace.hpp"
#include "access/line.hpp"
#include "access/replies.hpp"
#include "commons/program.hpp"

namespace krx {

class Modem {
  public:
    Modem(Program& program, CallState& state, CallTrace& trace, Line& line, Replies& replies, CallEnd& end)
        : m_program(program), m_state(state), m_trace(trace), m_line(line), m_replies(replies), m_end(end) {}

    // Opens COMn of the defaults, with one retry; "Could not open ..." ends the call, with the
    // device and the system's reason shown and traced.
    void OpenSerialPort();
    // The modem check, opening the port anew after each failed check, at most four times.
    void ModemCheck();
    // One modem check of up to four passes; false when the modem did not answer.
    bool ModemAnswers();
    // Dials the number of the access form up to G.ATTEMPTS times; returns once connected.
    void Dial();
    // Without automatic dialling: the operator dials and presses a key once connected.
    void WaitForCarrier();

  private:
    void ShowOpenFailure(const OpenResult& opened);

    Program& m_program;
    CallState& m_state;
    CallTrace& m_trace;
    Line& m_line;
    Replies& m_replies;
    CallEnd& m_end;
};

}  // namespace krx
