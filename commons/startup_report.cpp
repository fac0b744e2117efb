/*
 * Lays the problems out on a single screen, wrapped to the row width, and waits for a key. A
 * problem is shown whole or not at all: its pieces are counted before printing, and the first that
 * does not fit ends the list with a count of the rest.
 */
#include "commons/startup_report.hpp"

namespace krx {
namespace {

constexpr int kFirstRow = 4;
constexpr int kLastRow = 23;
constexpr size_t kWidth = 78;  // after the two columns of "- " or the indent

// The text cut into pieces of at most kWidth characters, at blanks where it can be.
std::vector<std::string> Wrapped(const std::string& text) {
    std::vector<std::string> pieces;
    size_t at = 0;
    while (text.size() - at > kWidth) {
        // The search includes the position just past a full piece, so a piece can use all 78
        // characters. Without a blank after at, the text is cut at 78 and no character is skipped.
        size_t cut = text.rfind(' ', at + kWidth);
        if (cut == std::string::npos || cut <= at) cut = at + kWidth;
        pieces.push_back(text.substr(at, cut - at));
        at = text[cut] == ' ' ? cut + 1 : cut;
    }
    pieces.push_back(text.substr(at));
    return pieces;
}

}  // namespace

void ShowStartupReport(Platform& sys, const std::vector<std::string>& problems) {
    if (problems.empty()) return;
    Console& con = sys.con;
    con.Normal();
    con.Cls();
    con.ShowCursor(false);
    con.PrintAt(2, 1, "Found at start-up (each line says what the system does about it):");
    int row = kFirstRow;
    size_t shown = 0;
    for (const std::string& problem : problems) {
        std::vector<std::string> pieces = Wrapped(problem);
        // While more problems follow, row 23 is reserved for the "more" line: a two-row text
        // starting on row 22 fits only when it is the last.
        if (row + static_cast<int>(pieces.size()) - 1 > kLastRow - (shown + 1 < problems.size() ? 1 : 0))
            break;
        for (size_t i = 0; i < pieces.size(); ++i) con.PrintAt(row++, 1, (i == 0 ? "- " : "  ") + pieces[i]);
        ++shown;
    }
    if (shown < problems.size())
        con.PrintAt(row, 1, "- and " + std::to_string(problems.size() - shown) + " more");
    con.PrintAt(25, 29, "Press any key to go on");
    con.Beep();
    // Drops keys typed earlier, which could otherwise dismiss the report unread.
    sys.keys.Flush();
    sys.WaitKey();
    con.Cls();
}

}  // namespace krx
