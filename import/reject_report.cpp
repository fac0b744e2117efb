/*
 * Turns the refused rows of an import into the lines of a CSV report, handed back as strings.
 * RejectReportLines lays out the header and the rows and passes each cell through ReportCell,
 * which guards it and then quotes it. Naming the report and showing text on a terminal stand apart
 * from that path and share no state with it.
 */
#include "import/reject_report.hpp"

#include <csv.h>

#include <algorithm>

#include "import/formula_guard.hpp"

namespace krx {

std::string RejectReportName(const std::string& input) {
    std::string stem = input;
    if (stem.size() > 4) {
        std::string tail = stem.substr(stem.size() - 4);
        for (char& c : tail) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        if (tail == ".csv") stem.resize(stem.size() - 4);
    }
    return stem + ".rejects.csv";
}

std::string Visible(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // Taken as unsigned, bytes from 128 up pass unchanged, so the letters of UTF-8 stay whole.
        if (u >= 32 && u != 127) {
            out += c;
        } else if (u == '\r') {
            out += "{CR}";
        } else if (u == '\n') {
            out += "{LF}";
        } else if (u == '\t') {
            out += "{TAB}";
        } else if (u == 27) {
            out += "{ESC}";
        } else if (u >= 1 && u <= 26) {
            // Code 1 becomes 65, the letter A. Tab, LF and CR lie in this range too, so their
            // tests must come before it.
            out += std::string("{CTRL ") + static_cast<char>(u + 64) + "}";
        } else {
            out += "{code " + std::to_string(u) + "}";
        }
    }
    return out;
}

std::string ReportCell(std::string_view cell) {
    std::string text = FormulaGuarded(cell);
    // Every cell quoted, so separators, quotes and line ends inside it stay in it whichever
    // separator is used.
    std::string quoted(text.size() * 2 + 2, '\0');
    // The buffer fits the worst case, a cell of nothing but quotes: each one doubled, plus the two
    // around it. csv_write returns the length used, and the string is cut to that.
    quoted.resize(csv_write(quoted.data(), quoted.size(), text.data(), text.size()));
    return quoted;
}

std::vector<std::string> RejectReportLines(const ImportResult& result, char separator, bool byte_order_mark) {
    auto line_of = [separator](const std::vector<std::string>& cells) {
        std::string line;
        for (size_t c = 0; c < cells.size(); ++c) {
            if (c > 0) line += separator;
            line += ReportCell(cells[c]);
        }
        return line;
    };
    // A report imported again gets its row numbers and reasons anew, not a second pair of columns.
    size_t width = result.header.cells.size() - (result.earlier_report ? 2 : 0);
    std::vector<std::string> lines;
    std::vector<std::string> header(result.header.cells.begin(), result.header.cells.begin() + width);
    header.push_back(kRowColumn);
    header.push_back(kReasonColumn);
    lines.push_back((byte_order_mark ? "\xEF\xBB\xBF" : "") + line_of(header));
    for (const auto& refused : result.refused) {
        std::vector<std::string> cells = refused.row.cells;
        // With a width of 3, a row of 4 cells loses its last one, and a row of 6 loses the fourth
        // and fifth but keeps the sixth.
        if (result.earlier_report && cells.size() > width)
            cells.erase(cells.begin() + static_cast<long>(width),
                        cells.begin() + static_cast<long>(std::min(cells.size(), width + 2)));
        // Blank cells past the header hold nothing; without them the row number and the reason
        // stand under their headers.
        while (cells.size() > width && IsBlankCell(cells.back())) cells.pop_back();
        // A short row is filled up with empty cells. One with text past the header keeps it, and
        // its number and reason then stand further right.
        cells.resize(std::max(cells.size(), width));
        cells.push_back(std::to_string(refused.row.number));
        cells.push_back(refused.reason);
        lines.push_back(line_of(cells));
    }
    return lines;
}

}  // namespace krx
