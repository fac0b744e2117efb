// The failure handler in force: which answer a LineFailure gets depends on the phase of the call.
// Every answer is an ending of the call except the modem check's, which hands the failed check back
// to the modem check. While a failure is being answered (its ending is under way), a second one
// gives the line up.
#pragma once
#include <optional>

#include "access/call_outcome.hpp"
#include "access/call_state.hpp"
#include "access/call_trace.hpp"
#include "access/line.hpp"
#include "access/line_failure.hpp"

namespace krx {

class FailureHandler {
  public:
    FailureHandler(CallState& state, CallTrace& trace, Line& line)
        : m_state(state), m_trace(trace), m_line(line) {}

    // The answer of the phase in force to a failure, noted in the session log: the ending of the
    // call, or none where the step goes on (the modem check: the check has failed, the port closed).
    [[nodiscard]] std::optional<CallOutcome> Answer(const LineFailure& failure);
    // The answer to a failure of the hang-up: the same, but while a failure is being answered the
    // line is given up at once.
    [[nodiscard]] std::optional<CallOutcome> AnswerHangUp(const LineFailure& failure);

  private:
    CallState& m_state;
    CallTrace& m_trace;
    Line& m_line;
};

}  // namespace krx
