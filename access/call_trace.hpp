// The communication trace G.TRACE and the progress line. The trace keeps at most 249 entries a call;
// the progress line shows what the call is doing, centred on PROGRESSROW, until the next progress
// text. While the log-in holds the security code, every trace entry and every trace line shown has
// it as asterisks.
#pragma once
#include <string>

#include "access/call_state.hpp"
#include "commons/shared_state.hpp"
#include "platform/console.hpp"

namespace krx {

class CallTrace {
  public:
    CallTrace(SharedState& g, Console& console, CallState& state) : G(g), con(console), m_state(state) {}

    void AddTrace(const std::string& text);
    void ShowProgress(const std::string& text);
    // A trace line on the debug display: row erased, text from column 1, optionally a line end.
    void ShowTraceLine(int row, const std::string& text, bool line_end);
    // Shows the security code as asterisks wherever it occurs in the text, while the log-in has it.
    void MaskSecret(std::string& text) const;
    // Text from the line as a trace line holds it: the code masked, control characters as their
    // tags and carriage returns as {C/R}, so no byte of it reaches a screen or printer raw.
    std::string ShownReceived(const std::string& text) const;

  private:
    SharedState& G;
    Console& con;
    CallState& m_state;
};

}  // namespace krx
