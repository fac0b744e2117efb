// Terminal mode (access kind "KSR"): the operator types to the bureau, or to the modem, until a key
// sends CTRL-S; then the program shows what comes back until the bureau's CTRL-Q; and so on until
// F9 or F10. F1 switches the printed copy on and off.
#pragma once
#include "access/call_end.hpp"
#include "access/call_state.hpp"
#include "access/line.hpp"
#include "access/replies.hpp"
#include "commons/program.hpp"

namespace krx {

class TerminalMode {
  public:
    TerminalMode(Program& program, CallState& state, Line& line, Replies& replies, CallEnd& end)
        : m_program(program), m_state(state), m_line(line), m_replies(replies), m_end(end) {}

    // Typing and receiving by turns until F9 or F10 end the call.
    [[noreturn]] void Run();

  private:
    // The operator's keys until one sends CTRL-S.
    void TerminalTyping();
    // One ordinary key; true when it sent CTRL-S.
    bool TerminalKey(unsigned char code);

    Program& m_program;
    CallState& m_state;
    Line& m_line;
    Replies& m_replies;
    CallEnd& m_end;
};

}  // namespace krx
