// The communication trace G.TRACE and the progress line. The trace keeps at most 249 entries a call;
// the progress line shows what the call is doing, centred on PROGRESSROW, until the next progress
// text. While the log-in holds the security code, every trace entry and every trace line shown has
// it as asterisks. The session log of the call (off without the setting LOG) is reached from here,
// and each progress text is a note in it.
#pragma once
#include <string>

#include "access/call_state.hpp"
#include "access/session_log.hpp"
#include "commons/shared_state.hpp"
#include "platform/screen/console.hpp"

namespace krx {

inline constexpr int kTraceLines = 250;

class CallTrace {
  public:
    CallTrace(SharedState& g, Console& console, CallState& state, SessionLog& log)
        : G(g), con(console), m_state(state), m_log(log) {}

    void AddTrace(const std::string& text);
    // The trace still takes lines: it holds the first 250 of a call.
    bool Tracing() const { return m_state.TRACENEXT < kTraceLines; }
    void ShowProgress(const std::string& text);
    // The text centred on the row (erased first) in normal colours; the cursor stays where it was.
    void ShowCentred(int row, const std::string& text);
    // A trace line on the debug display: row erased, text from column 1, optionally a line end.
    void ShowTraceLine(int row, const std::string& text, bool line_end);
    // Shows the security code as asterisks wherever it occurs in the text, while the log-in has it.
    void MaskSecret(std::string& text) const;
    // Text from the line as a trace line holds it: the code masked, control characters as their
    // tags and carriage returns as {C/R}, so no byte of it reaches a screen or printer raw.
    std::string ShownReceived(const std::string& text) const;
    SessionLog& log() { return m_log; }

  private:
    SharedState& G;
    Console& con;
    CallState& m_state;
    SessionLog& m_log;
};

}  // namespace krx
