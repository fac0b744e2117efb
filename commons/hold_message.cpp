/*
 * Writes one message on the bottom row, pauses through the program's own Delay, and returns the
 * cursor to where the caller had it.
 */
#include "commons/hold_message.hpp"

#include "commons/text.hpp"
#include "platform/base/fit_text.hpp"

namespace krx {

void HoldMessage(Program& p, const std::string& message) {
    const std::string text = ShortenMiddle(message, kRowWidth);  // one row, never wrapped
    Console& con = p.con;
    int row = con.Row(), col = con.Col();
    con.Normal();
    con.PrintAt(25, 1, std::string(80, ' '));
    con.PrintAt(25, CentredColumn(text.size()), text);
    con.Beep();
    // An empty PAUSE reads as 0, and Delay then returns at once.
    p.Delay(Val(p.G.PAUSE));
    con.Locate(row, col);
}

}  // namespace krx
