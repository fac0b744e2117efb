// The help viewer: HELP.DAT shown page by page, 21 lines (rows 4-24) a page. A line starting with
// "^" breaks the page; the colour markers are those of platform/screen/markup.hpp. HELP.DAT of the working
// directory is shown, else the installed one.
#include "commons/program.hpp"
#include "platform/base/data_dir.hpp"
#include "platform/screen/markup.hpp"

namespace krx {
namespace {
const std::string kBlankLine(80, ' ');
}

void Program::ShowHelp() {
    con.Cls();
    ShowFrame("HELP SCREEN", 10);
    const std::string installed = sys.settings.share + "/HELP.DAT";
    auto lines = sys.files.ReadLines("HELP.DAT");
    if (!lines) lines = sys.files.ReadLines(installed);
    if (!lines) {
        con.Normal();
        con.PrintAt(4, 1, "Looked for HELP.DAT in the working directory and with the installed files:");
        con.PrintAt(6, 3, AbsolutePath(sys.files.Resolve("HELP.DAT")));
        con.PrintAt(7, 3, AbsolutePath(sys.files.Resolve(installed)));
        con.PrintAt(25, 1, kBlankLine);
        con.PrintAt(25, 20, "The help text HELP.DAT cannot be found");
        WaitKey();
        return;
    }
    int next_row = 4;
    bool going_on = true;
    bool reverse = false;
    auto page_prompt = [&] {
        reverse = false;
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
        for (const MarkupRun& run : MarkupRuns(line, reverse)) {
            if (run.reverse)
                con.Reverse();
            else
                con.Normal();
            con.Print(run.text);
        }
        if (reverse)
            con.Reverse();
        else
            con.Normal();
        con.PrintLine();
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
