// The help viewer: HELP.DAT shown page by page, 21 lines (rows 4-24) a page. A line starting with
// "^" breaks the page; "|" switches to reverse, "\" back to normal; "'" right after either shows
// that character (and the "'") as text.
#include "commons/program.hpp"

namespace krx {
namespace {
const std::string kBlankLine(80, ' ');
}

void Program::ShowHelp() {
    con.Cls();
    ShowFrame("HELP SCREEN", 10);
    auto lines = sys.files.ReadLines("HELP.DAT");
    if (!lines) lines = sys.files.ReadLines(sys.settings.Get("SHARE") + "/HELP.DAT");  // the installed text
    if (!lines) {
        con.Normal();
        con.PrintAt(25, 1, kBlankLine);
        con.PrintAt(25, 20, "The help text HELP.DAT cannot be found");
        WaitKey();
        return;
    }
    int next_row = 4;
    bool going_on = true;
    auto page_prompt = [&] {
        con.Normal();
        con.PrintAt(25, 1, kBlankLine);
        con.PrintAt(25, 20, "Press ESC to stop; any other key for more");
        if (WaitKey() == key::kEsc) {
            going_on = false;
            return;
        }
        for (int r = 4; r <= 24; ++r) con.PrintAt(r, 1, kBlankLine);
        next_row = 4;
    };
    for (size_t i = 0; i < lines->size() && going_on; ++i) {
        const std::string& line = (*lines)[i];
        if (!line.empty() && line[0] == '^') {
            page_prompt();
            continue;
        }
        if (next_row > 24) {
            page_prompt();
            if (!going_on) break;
        }
        con.Locate(next_row, 1);
        std::string run;
        for (size_t k = 0; k < line.size(); ++k) {
            char c = line[k];
            bool quoted = k + 1 < line.size() && line[k + 1] == '\'';
            if ((c == '|' || c == '\\') && !quoted) {
                con.Print(run);
                run.clear();
                if (c == '|')
                    con.Reverse();
                else
                    con.Normal();
                continue;
            }
            run += c;
        }
        con.PrintLine(run);
        ++next_row;
    }
    if (going_on) {
        con.Normal();
        con.PrintAt(25, 1, kBlankLine);
        con.PrintAt(25, 28, "Press any key when done");
        WaitKey();
    }
    con.Normal();
}

}  // namespace krx
