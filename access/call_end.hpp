// The end of a call: the keys that end it at any time (F10 to the main menu, F9 out of the system),
// the hang-up that ends every call, and the failure handlers. Which handler answers a LineFailure
// depends on the phase of the call in force; each answer ends the program except the modem check's,
// which hands the failed check back to the modem check.
//
// The hang-up never throws: a failure on the way closes the line all the same and is returned, and
// the caller hands it to the handler in force; while a handler is answering a failure, a second one
// gives up the line and returns to the menu. So no handler calls itself.
#pragma once
#include <optional>
#include <string_view>

#include "access/call_state.hpp"
#include "access/call_trace.hpp"
#include "access/line.hpp"
#include "access/line_failure.hpp"
#include "access/replies.hpp"
#include "commons/program.hpp"

namespace krx {

class CallEnd final : public LineWatcher {
  public:
    CallEnd(Program& program, CallState& state, CallTrace& trace, Line& line, Replies& replies)
        : m_program(program), m_state(state), m_trace(trace), m_line(line), m_replies(replies) {}

    // A key pressed during the call: F9 and F10 end it, any other key gets a hint.
    void CheckKeys() override;
    // "Connection has been lost" and the hang-up to the menu.
    [[noreturn]] void CarrierLost() override;
    // F10 hangs up and goes to the main menu, F9 hangs up and ends the system; other keys return.
    void EndCallOnF9OrF10(int function_key);

    // The hang-up sequence (when a port is open), then the port and the printer output closed.
    [[nodiscard]] std::optional<LineFailure> HangUp();
    // HangUp, "One Moment Please..." and the main menu: how most calls end. how: the session
    // log's words for the end.
    [[noreturn]] void HangUpToMenu(std::string_view how = "hung up");

    // Answers a failure with the handler of the phase in force. Returns only where that handler
    // resumes the step (the modem check: the check has failed); otherwise it ends the program.
    void HandleFailure(const LineFailure& failure);
    [[noreturn]] void NoConnection();
    // A request file that is there but would not load: nothing of it is sent, and the operator is
    // told which line is at fault and why, then back to the main menu.
    [[noreturn]] void FileNotLoaded(const std::string& fault);
    [[noreturn]] void NoData();
    // The end of the call in the session log, once: a later way out of the same call adds nothing.
    void LogCallEnded(std::string_view how);

  private:
    // A failure of the hang-up: to the handler in force, or, while one is answering, give up.
    void AnswerHangUpFailure(const LineFailure& failure);
    [[noreturn]] void OnlineFailure(const LineFailure& failure);
    // Gives up the line and the printer output and returns to the menu.
    [[noreturn]] void GiveUp();

    Program& m_program;
    CallState& m_state;
    CallTrace& m_trace;
    Line& m_line;
    Replies& m_replies;
    bool m_handling_failure = false;
};

}  // namespace krx
