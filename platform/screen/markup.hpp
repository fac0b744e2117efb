// The colour markers of HELP.DAT and of the stored screens: "|" shows the characters after it in
// reverse, "\" in normal colours again; "'" right after either makes that "|" or "\" an ordinary
// character (shown, with the "'"). A colour stays in force past the end of a line.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace krx {

struct MarkupRun {
    std::string text;
    bool reverse = false;
};

// One line as runs of text in one colour. reverse is the colour in force before the line; it is
// left as the line leaves it.
std::vector<MarkupRun> MarkupRuns(std::string_view line, bool& reverse);

}  // namespace krx
