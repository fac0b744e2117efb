// The keys of a call: F9 and F10 end it at any time (F10 for the main menu, F9 for the end of the
// system); any other key pressed while the program waits on the line gets a hint.
#pragma once
#include <optional>

#include "access/call_outcome.hpp"
#include "access/line.hpp"
#include "commons/program.hpp"

namespace krx {

// The ending a function key asks for: F9 or F10; none for any other key.
std::optional<CallOutcome> EndingKey(int function_key);

class CallKeys final : public LineWatcher {
  public:
    explicit CallKeys(Program& program) : m_program(program) {}

    // A key pressed during the call: F9 and F10 end it (CallEnded), any other key gets a hint.
    void CheckKeys() override;

  private:
    Program& m_program;
};

}  // namespace krx
