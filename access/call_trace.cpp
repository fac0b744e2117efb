/*
 * Writes trace entries and draws single screen rows. Trace text is masked in a copy, so the
 * caller's string stays as it was; a progress text goes to the trace, the session log and the
 * screen in turn.
 */
#include "access/call_trace.hpp"

#include <algorithm>

#include "commons/text.hpp"
#include "platform/base/fit_text.hpp"

namespace krx {

void CallTrace::MaskSecret(std::string& text) const {
    if (m_state.code_on_line) m_state.code.StarOutIn(text);
}

std::string CallTrace::ShownReceived(const std::string& text) const {
    std::string shown = text;
    // Masked before control characters become tags, so the code is looked for in the text as it
    // came.
    MaskSecret(shown);
    CtrlNames names = m_state.CTRLNAME;
    // Changes a local copy only: READCOM switches CTRLNAME(13) itself and sets it back to a plain
    // carriage return.
    names[13] = "{C/R}";
    ShowControls(shown, names);
    return shown;
}

void CallTrace::AddTrace(const std::string& text) {
    if (Tracing()) {
        std::string& entry = G.TRACE[static_cast<size_t>(m_state.TRACENEXT)];
        entry = text;
        MaskSecret(entry);
        m_state.TRACENEXT += 1;
    }
}

void CallTrace::ShowProgress(const std::string& text) {
    AddTrace("STATUS=" + text);
    m_log.Note("status: " + text);
    ShowCentred(m_state.PROGRESSROW, text);
}

void CallTrace::ShowCentred(int row, const std::string& line) {
    const std::string text = ShortenMiddle(line, kRowWidth);  // one row, never wrapped
    int cursor_row = con.Row(), cursor_col = con.Col();
    con.Normal();
    con.PrintAt(row, 1, std::string(80, ' '));
    con.PrintAt(row, CentredColumn(text.size()), text);
    con.Locate(cursor_row, cursor_col);
}

void CallTrace::ShowTraceLine(int row, const std::string& text, bool line_end) {
    std::string line = text;
    MaskSecret(line);
    con.PrintAt(row, 1, std::string(80, ' '));
    con.Locate(row, 1);
    if (line_end)
        con.PrintLine(line);
    else
        con.Print(line);
}

}  // namespace krx
