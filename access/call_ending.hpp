// The end of a call: the one place that turns a CallOutcome into what the operator, the bureau, the
// session log and the inquiry ledger see, in the order of each ending: the reply cut short, the
// messages, the hang-up, the record of the end, "One Moment Please..." and the switch to the next
// program. An ending by a signal only closes the line after the record, and ends the process
// instead of the switch.
//
// The hang-up never throws: a failure on the way closes the line all the same and is answered by
// the failure handler in force, whose ending then takes over (or, the modem check's answer, lets
// this one go on); so does a printer that fails while a message waits. While a failure is being
// answered, a second one gives up the line and returns to the menu, so no ending loops.
#pragma once
#include <optional>
#include <string>

#include "access/call_ledger.hpp"
#include "access/call_outcome.hpp"
#include "access/call_state.hpp"
#include "access/call_trace.hpp"
#include "access/failure_handler.hpp"
#include "access/line.hpp"
#include "access/line_failure.hpp"
#include "access/replies.hpp"
#include "commons/program.hpp"

namespace krx {

class CallEnding {
  public:
    CallEnding(Program& program, CallState& state, CallTrace& trace, Line& line, Replies& replies,
               FailureHandler& failures, CallLedger& ledger)
        : m_program(program),
          m_state(state),
          m_trace(trace),
          m_line(line),
          m_replies(replies),
          m_failures(failures),
          m_ledger(ledger) {}

    // Ends the call as the outcome says; ends the program (a switch, or the end of the system).
    [[noreturn]] void EndCall(const CallOutcome& outcome);

    // The hang-up sequence (when a port is open), then the port and the printer output closed.
    [[nodiscard]] std::optional<LineFailure> HangUp();
    // The end of the call in the session log and the inquiry ledger (with the reply it cut short,
    // if a reply was owed), once: a later way out of the same call adds nothing. Every ending passes
    // here, EndCall's and the program's end without one, so a record of how each call ended is kept
    // in this one place.
    void Record(const CallOutcome& outcome);

  private:
    // A message of the ending; a printer that fails while it waits is answered by the handler in
    // force.
    void Say(const std::string& text);
    void Wait(double seconds);
    // The hang-up, its failure answered, then the record of the end.
    void HangUpAndRecord(const CallOutcome& outcome);
    // What was received of a reply cut short is printed, with the reason.
    void CutReply(ReplyCut why) { m_replies.OutputCutReply(why); }
    // A failure met while ending: its answer's ending replaces this one, if it has one.
    void Answered(std::optional<CallOutcome> answer);

    Program& m_program;
    CallState& m_state;
    CallTrace& m_trace;
    Line& m_line;
    Replies& m_replies;
    FailureHandler& m_failures;
    CallLedger& m_ledger;
};

}  // namespace krx
