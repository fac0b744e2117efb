#include "commons/hold_message.hpp"

#include "commons/text.hpp"

namespace krx {

void HoldMessage(Program& p, const std::string& text) {
    Console& con = p.con;
    int row = con.Row(), col = con.Col();
    con.Normal();
    con.PrintAt(25, 1, std::string(80, ' '));
    con.PrintAt(25, CentredColumn(text.size()), text);
    con.Beep();
    p.Delay(Val(p.G.PAUSE));
    con.Locate(row, col);
}

}  // namespace krx
