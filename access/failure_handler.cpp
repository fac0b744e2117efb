#include "access/failure_handler.hpp"

#include <string>

namespace krx {

std::optional<CallOutcome> FailureHandler::Answer(const LineFailure& failure) {
    m_trace.log().Note("failure: error #" + NumberText(static_cast<int>(failure.code)) + ", " +
                       failure.what());
    // A failure while a failure is being answered: its hang-up cannot write either.
    if (m_state.answering_failure) return CallOutcome(CallOutcome::Kind::GaveUp);
    m_state.answering_failure = true;
    switch (m_state.phase) {
        case Phase::ModemCheck:
            m_line.Close();
            m_state.answering_failure = false;
            return std::nullopt;  // the check has failed; the modem check decides what follows
        case Phase::Dialling:
            return CallOutcome(CallOutcome::Kind::NoConnection);
        case Phase::LoadingRequests:
            return CallOutcome(CallOutcome::Kind::NoData);
        case Phase::TerminalMode:
            return CallOutcome(CallOutcome::Kind::TerminalLineLost);
        // Before the line is up nothing writes to the port; were it to fail, the online handler's
        // message and trace line say the most.
        case Phase::StartUp:
        case Phase::PrinterOutput:
        case Phase::SerialPort:
        case Phase::Online:
            break;
    }
    return CallOutcome::OnlineFailure(static_cast<int>(failure.code));
}

// The modem check's answer leaves the ending that hung up to go on: the call is ending anyway, and
// there is no check left to resume.
std::optional<CallOutcome> FailureHandler::AnswerHangUp(const LineFailure& failure) {
    if (m_state.answering_failure) return CallOutcome(CallOutcome::Kind::GaveUp);
    return Answer(failure);
}

}  // namespace krx
