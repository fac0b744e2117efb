#include "commons/hold_message.hpp"

#include <algorithm>
#include <cmath>

namespace krx {

void HoldMessage(Program& p, const std::string& text) {
    Console& con = p.con;
    int row = con.Row(), col = con.Col();
    con.Normal();
    con.PrintAt(25, 1, std::string(80, ' '));
    // Centred as ShowMessage centres: a half column is rounded up.
    int start = static_cast<int>(std::lround((81.0 - static_cast<double>(text.size())) / 2.0));
    con.PrintAt(25, std::max(1, start), text);
    con.Beep();
    p.Delay(Val(p.G.PAUSE));
    con.Locate(row, col);
}

}  // namespace krx
