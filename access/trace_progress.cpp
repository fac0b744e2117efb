// The communication trace and the progress line. The trace keeps at most 249 entries a call; the
// progress line shows what the call is doing, centred on PROGRESSROW, until the next progress text.
#include <cmath>

#include "access/access_program.hpp"

namespace krx {

void AccessProgram::MaskSecret(std::string& text) const {
    if (m_secret.empty()) return;
    for (size_t at = text.find(m_secret); at != std::string::npos; at = text.find(m_secret, at))
        text.replace(at, m_secret.size(), std::string(m_secret.size(), '*'));
}

void AccessProgram::AddTrace(const std::string& text) {
    if (TRACENEXT < 250) {
        std::string& entry = G.TRACE[static_cast<size_t>(TRACENEXT)];
        entry = text;
        MaskSecret(entry);
        TRACENEXT += 1;
    }
}

void AccessProgram::ShowProgress(const std::string& text) {
    AddTrace("STATUS=" + text);
    int row = con.Row(), col = con.Col();
    int progress_row = static_cast<int>(PROGRESSROW);
    con.Normal();
    con.PrintAt(progress_row, 1, std::string(80, ' '));
    con.PrintAt(progress_row, CentredColumn(text.size()), text);
    con.Locate(row, col);
}

}  // namespace krx
