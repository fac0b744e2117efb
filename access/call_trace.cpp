#include "access/call_trace.hpp"

#include <algorithm>

#include "commons/text.hpp"

namespace krx {

void CallTrace::MaskSecret(std::string& text) const {
    const std::string& secret = m_state.secret;
    if (secret.empty()) return;
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
        text.replace(at, secret.size(), std::string(secret.size(), '*'));
}

std::string CallTrace::ShownReceived(const std::string& text) const {
    std::string shown = text;
    MaskSecret(shown);
    CtrlNames names = m_state.CTRLNAME;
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
    ShowCentred(static_cast<int>(m_state.PROGRESSROW), text);
}

void CallTrace::ShowCentred(int row, const std::string& text) {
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
