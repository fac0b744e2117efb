// Terminal mode (access kind "KSR"): the operator types to the bureau, or to the modem, until a key
// sends CTRL-S; then the program shows what comes back, as it comes, until the bureau's CTRL-Q; and
// so on until F9 or F10, which also end the wait for an answer. F1 switches the printed copy on and
// off; keys other than F9 and F10 typed while an answer is awaited wait for the typing.
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "access/call_outcome.hpp"
#include "access/call_state.hpp"
#include "access/line.hpp"
#include "access/replies.hpp"
#include "commons/program.hpp"

namespace krx {

class TerminalMode final : private ReadListener {
  public:
    TerminalMode(Program& program, CallState& state, Line& line, Replies& replies)
        : m_program(program), m_state(state), m_line(line), m_replies(replies) {}

    // Typing and receiving by turns until F9 or F10 end the call: returns that ending (F9 or F10
    // while an answer is awaited raise it).
    [[nodiscard]] CallOutcome Run();

  private:
    // The operator's keys until one sends CTRL-S (none), or F9 or F10 end the call.
    [[nodiscard]] std::optional<CallOutcome> TerminalTyping();
    // One ordinary key; true when it sent CTRL-S.
    bool TerminalKey(unsigned char code);
    // The answer to a passage, up to the bureau's CTRL-Q, shown (and printed) as it arrives.
    void ReceiveAnswer();
    void Arrived(std::string_view piece) override;
    void KeysWaiting() override;
    // A key typed while the answer was awaited, or else the next key waited for.
    std::string NextKey();
    // With printing off only the most recent typed characters are kept (the operator is told once).
    void BoundTyped();
    void ShowKeyLabels();

    Program& m_program;
    CallState& m_state;
    Line& m_line;
    Replies& m_replies;
    std::deque<std::string> m_held_keys;
    // The screen holds an answer's line without its line end yet.
    bool m_line_open = false;
    bool m_told_bound = false;
};

}  // namespace krx
