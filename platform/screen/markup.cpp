/*
 * Splits a line at its unquoted colour markers, which are dropped, and carries the colour from
 * call to call through the caller's reverse flag.
 */
#include "platform/screen/markup.hpp"

namespace krx {

std::vector<MarkupRun> MarkupRuns(std::string_view line, bool& reverse) {
    std::vector<MarkupRun> runs;
    MarkupRun run{"", reverse};
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        bool quoted = i + 1 < line.size() && line[i + 1] == '\'';
        if ((c == '|' || c == '\\') && !quoted) {
            // Adjacent markers, or one at the line's start, leave no empty run.
            if (!run.text.empty()) runs.push_back(run);
            reverse = c == '|';
            run = MarkupRun{"", reverse};
            continue;
        }
        run.text += c;
    }
    if (!run.text.empty()) runs.push_back(run);
    return runs;
}

}  // namespace krx
