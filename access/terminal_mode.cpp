#include "access/terminal_mode.hpp"

#include <string>

namespace krx {
namespace {

// With printing off the typed text waits for the printer; beyond this many characters it goes to
// the printer output at once rather than growing without limit.
constexpr size_t kTypedBound = 4000;

}  // namespace

void TerminalMode::Run() {
    Console& con = m_program.con;
    m_state.phase = Phase::TerminalMode;
    m_state.AUTOCTRLS = std::string("Yy").find(m_state.ANSWER[7]) != std::string::npos ? kYes : 0;
    con.Normal();
    con.Cls();
    con.PrintAt(25, 14, "F10=Return to Menu; F9=Exit; F1=toggle PRINTER output");
    con.PrintAt(1, 1, "PROCEED");
    con.PrintAt(25, 1, "(PRINT) ");
    con.Locate(2, 1);
    con.ShowCursor(true);
    con.Scrolling(true);  // rows 1 to 24 scroll; off again when the program ends
    m_state.POLLKEYS = 0;
    m_state.TYPED.clear();
    m_state.PRINTMODE = 3;
    m_state.CARRY.clear();
    for (;;) {
        TerminalTyping();
        if (m_state.PRINTMODE == 3) {
            m_replies.PrintReply(2, m_state.TYPED, m_state.CARRY, false);
        } else if (!m_state.CARRY.empty()) {
            // A line begun while printing was on waits with the rest of the typed text.
            m_state.TYPED.insert(0, m_state.CARRY);
            m_state.CARRY.clear();
        }
        m_replies.ReceiveReply();
    }
}

void TerminalMode::TerminalTyping() {
    Console& con = m_program.con;
    m_state.CARRY.clear();
    for (;;) {
        std::string k = m_program.WaitKey();
        if (k.size() == 2 && k[0] == '\0') {
            int f = key::FNumber(k);
            m_end.EndCallOnF9OrF10(f);
            if (f == 1) {
                int row = con.Row(), col = con.Col();
                if (m_state.PRINTMODE == 1) {
                    con.PrintAt(25, 1, "(PRINT)  ");
                    m_state.PRINTMODE = 3;
                } else if (m_state.PRINTMODE == 3) {
                    con.PrintAt(25, 1, std::string(9, ' '));
                    m_state.PRINTMODE = 1;
                }
                con.Locate(row, col);
            }
            continue;
        }
        // Keys outside the display table (codes above 127) are neither shown nor sent.
        if (k.size() != 1 || static_cast<unsigned char>(k[0]) > 127) continue;
        if (TerminalKey(static_cast<unsigned char>(k[0]))) return;
    }
}

bool TerminalMode::TerminalKey(unsigned char code) {
    Console& con = m_program.con;
    const std::string& shown = m_state.CTRLNAME[code];
    bool end_of_typing = false;
    if (shown.empty()) {
        if (code != 8) return false;  // codes 0, 10 and 127 do nothing
        // Backspace cannot take back what went out: an asterisk marks the mistake on the line.
        m_line.SEND("*", LineEnd::No);
        m_state.TYPED += '*';
        if (con.Col() > 1) {
            con.Locate(con.Row(), con.Col() - 1);
            con.Print(" ");
            con.Locate(con.Row(), con.Col() - 1);
        }
    } else if (shown == "^") {
        m_line.SEND("\r");  // with its line end: two carriage returns
        con.PrintLine();
        m_program.Delay(4);
        m_state.TYPED += '\r';
    } else {
        if (code == '\r')
            con.PrintLine();
        else
            con.Print(shown);
        char sent = code == '\r' && m_state.AUTOCTRLS ? kCtrlS : static_cast<char>(code);
        m_line.SEND(std::string(1, sent), LineEnd::No);
        m_state.TYPED += sent;
        end_of_typing = sent == kCtrlS;
    }
    // The screen shows the typed characters already: the printed copy goes to the printer only.
    if (m_state.TYPED.size() > 200 && m_state.PRINTMODE == 3)
        m_replies.PrintReply(2, m_state.TYPED, m_state.CARRY, true);
    else if (m_state.TYPED.size() > kTypedBound)
        m_replies.PrintReply(2, m_state.TYPED, m_state.CARRY, false);
    return end_of_typing;
}

}  // namespace krx
