// Terminal mode (access kind "KSR"): the operator types to the bureau, or to the modem, until a
// key sends CTRL-S; then the program shows what comes back until the bureau's CTRL-Q; and so on
// until F9 or F10. F1 switches the printed copy on and off.
#include "access/access_program.hpp"

namespace krx {
namespace {

// With printing off the typed text waits for the printer; beyond this many characters it goes to
// the printer output at once rather than growing without limit.
constexpr size_t kTypedBound = 4000;

}  // namespace

void AccessProgram::TerminalMode() {
    EnterPhase(Phase::TerminalMode);
    AUTOCTRLS = std::string("Yy").find(ANSWER[7]) != std::string::npos ? kYes : 0;
    con.Normal();
    con.Cls();
    con.PrintAt(25, 14, "F10=Return to Menu; F9=Exit; F1=toggle PRINTER output");
    con.PrintAt(1, 1, "PROCEED");
    con.PrintAt(25, 1, "(PRINT) ");
    con.Locate(2, 1);
    con.ShowCursor(true);
    con.Scrolling(true);  // rows 1 to 24 scroll; off again when the program ends
    POLLKEYS = 0;
    TYPED.clear();
    PRINTMODE = 3;
    CARRY.clear();
    for (;;) {
        TerminalTyping();
        if (PRINTMODE == 3) {
            PrintReply(2, TYPED, CARRY, false);
        } else if (!CARRY.empty()) {
            // A line begun while printing was on waits with the rest of the typed text.
            TYPED.insert(0, CARRY);
            CARRY.clear();
        }
        ReceiveReply();
    }
}

void AccessProgram::TerminalTyping() {
    CARRY.clear();
    for (;;) {
        std::string k = WaitKey();
        if (k.size() == 2 && k[0] == '\0') {
            int f = key::FNumber(k);
            EndCallOnF9OrF10(f);
            if (f == 1) {
                int row = con.Row(), col = con.Col();
                if (PRINTMODE == 1) {
                    con.PrintAt(25, 1, "(PRINT)  ");
                    PRINTMODE = 3;
                } else if (PRINTMODE == 3) {
                    con.PrintAt(25, 1, std::string(9, ' '));
                    PRINTMODE = 1;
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

bool AccessProgram::TerminalKey(unsigned char code) {
    const std::string& shown = CTRLNAME[code];
    bool end_of_typing = false;
    if (shown.empty()) {
        if (code != 8) return false;  // codes 0, 10 and 127 do nothing
        // Backspace cannot take back what went out: an asterisk marks the mistake on the line.
        SEND("*", LineEnd::No);
        TYPED += '*';
        if (con.Col() > 1) {
            con.Locate(con.Row(), con.Col() - 1);
            con.Print(" ");
            con.Locate(con.Row(), con.Col() - 1);
        }
    } else if (shown == "^") {
        SEND("\r");  // with its line end: two carriage returns
        con.PrintLine();
        Delay(4);
        TYPED += '\r';
    } else {
        if (code == '\r')
            con.PrintLine();
        else
            con.Print(shown);
        char sent = code == '\r' && AUTOCTRLS ? kCtrlS : static_cast<char>(code);
        SEND(std::string(1, sent), LineEnd::No);
        TYPED += sent;
        end_of_typing = sent == kCtrlS;
    }
    // The screen shows the typed characters already: the printed copy goes to the printer only.
    if (TYPED.size() > 200 && PRINTMODE == 3)
        PrintReply(2, TYPED, CARRY, true);
    else if (TYPED.size() > kTypedBound)
        PrintReply(2, TYPED, CARRY, false);
    return end_of_typing;
}

}  // namespace krx
