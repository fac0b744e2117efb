/*
 * Both functions scan the bytes once; DosText returns a view into the caller's buffer, SplitLines
 * returns copies.
 */
#include "platform/base/dos_text.hpp"

namespace krx {

std::string_view DosText(std::string_view contents) {
    size_t end = contents.find('\x1a');
    return end == std::string_view::npos ? contents : contents.substr(0, end);
}

std::vector<std::string> SplitLines(std::string_view contents) {
    std::vector<std::string> lines;
    size_t pos = 0;
    // A final newline opens no empty line: "A\r\nB\n" gives "A" and "B", and empty contents give
    // none.
    while (pos < contents.size()) {
        size_t nl = contents.find('\n', pos);
        std::string line(
            contents.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (nl == std::string_view::npos) break;
        pos = nl + 1;
    }
    return lines;
}

}  // namespace krx
