// The help viewer: HELP.DAT shown page by page, 21 lines (rows 4-24) a page. A line starting with
// "^" breaks the page; the colour markers are those of platform/screen/markup.hpp. HELP.DAT of the working
// directory is shown, else the installed one.
#include <cerrno>

#include "commons/program.hpp"
#include "platform/base/data_dir.hpp"
#include "platform/screen/markup.hpp"

namespace krx {
namespace {
const std::string kBlankLine(80, ' ');

// The lines of a help file, or nothing, with why it cannot be used in `why` ("" for no such file).
std::optional<std::vector<std::string>> HelpLines(FileStore& files, const std::string& name,
                                                  std::string& why) {
    FileText read = files.ReadText(name, kHelpFileBound);
    if (read.text && !read.longer) return SplitLines(*read.text);
    if (read.longer)
        why = "It is longer than a help text can need (more than " + std::to_string(kHelpFileBound) +
              " bytes).";
    else if (read.result.error != ENOENT)
        why = "It " + read.Unreadable() + ".";
    return std::nullopt;
}

}  // namespace

void Program::ShowHelp() {
    con.Cls();
    ShowFrame("HELP SCREEN", 10);
    const std::string installed = sys.settings.share + "/HELP.DAT";
    std::string office_why, installed_why;
    auto lines = HelpLines(sys.files, "HELP.DAT", office_why);
    if (!lines) lines = HelpLines(sys.files, installed, installed_why);
    if (!lines) {
        con.Normal();
        con.PrintAt(4, 1, "Looked for HELP.DAT in the working directory and with the installed files:");
        int row = 6;
        for (const auto& [name, why] :
             {std::pair{std::string("HELP.DAT"), office_why}, std::pair{installed, installed_why}}) {
            con.PrintAt(row++, 3, AbsolutePath(sys.files.Resolve(name)));
            if (!why.empty()) con.PrintAt(row++, 5, why);  // the file is there, but cannot be used
        }
        con.PrintAt(25, 1, kBlankLine);
        bool found = !office_why.empty() || !installed_why.empty();
        con.PrintAt(
            25, 20,
            found ? "The help text HELP.DAT cannot be used" : "The help text HELP.DAT cannot be found");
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
