// The modem: opening the serial port to it, the check that it answers, dialling the bureau with
// retries, or waiting while the operator dials by hand. A step after which the call cannot go on
// returns its ending.
#pragma once
#include <optional>

#include "access/call_outcome.hpp"
#include "access/call_state.hpp"
#include "access/call_trace.hpp"
#include "access/failure_handler.hpp"
#include "access/line.hpp"
#include "commons/program.hpp"

namespace krx {

class Modem {
  public:
    Modem(Program& program, CallState& state, CallTrace& trace, Line& line, LineWatcher& watcher,
          FailureHandler& failures)
        : m_program(program),
          m_state(state),
          m_trace(trace),
          m_line(line),
          m_watcher(watcher),
          m_failures(failures) {}

    // Opens COMn of the defaults, with one retry; a port that will not open ends the call, with the
    // device and the system's reason shown and traced.
    [[nodiscard]] std::optional<CallOutcome> OpenSerialPort();
    // The modem check, opening the port anew after each failed check, at most four times.
    [[nodiscard]] std::optional<CallOutcome> ModemCheck();
    // One modem check of up to four passes; false when the modem did not answer.
    bool ModemAnswers();
    // Dials the number of the access form up to the defaults' attempts; none once connected.
    [[nodiscard]] std::optional<CallOutcome> Dial();
    // Without automatic dialling: the operator dials and presses a key once connected (F9 and F10
    // end the call instead).
    [[nodiscard]] std::optional<CallOutcome> WaitForCarrier();

  private:
    void ShowOpenFailure(const OpenResult& opened);

    Program& m_program;
    CallState& m_state;
    CallTrace& m_trace;
    Line& m_line;
    LineWatcher& m_watcher;
    FailureHandler& m_failures;
};

}  // namespace krx
