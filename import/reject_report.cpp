#include "import/reject_report.hpp"

#include <csv.h>

#include <algorithm>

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
            out += std::string("{CTRL ") + static_cast<char>(u + 64) + "}";
        } else {
            out += "{code " + std::to_string(u) + "}";
        }
    }
    return out;
}

std::string ReportCell(std::string_view cell) {
    std::string text;
    char first = cell.empty() ? 0 : cell.front();
    if (first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r')
        text = "'";
    text += Visible(cell);
    // Every cell quoted, so separators and quotes inside it stay in it whichever separator is used.
    std::string quoted(text.size() * 2 + 2, '\0');
    quoted.resize(csv_write(quoted.data(), quoted.size(), text.data(), text.size()));
    return quoted;
}

std::vector<std::string> RejectReportLines(const ImportResult& result, char separator, bool byte_order_mark) {
    auto line_of = [separator](const std::vector<std::string>& cells, size_t width) {
        std::string line;
        for (size_t c = 0; c < std::max(width, cells.size()); ++c) {
            if (c > 0) line += separator;
            line += ReportCell(c < cells.size() ? cells[c] : "");
        }
        return line;
    };
    size_t width = result.header.cells.size();
    std::vector<std::string> lines;
    std::vector<std::string> header = result.header.cells;
    header.resize(width);
    header.push_back("row");
    header.push_back("reason");
    lines.push_back((byte_order_mark ? "\xEF\xBB\xBF" : "") + line_of(header, 0));
    for (const auto& refused : result.refused) {
        std::vector<std::string> cells = refused.row.cells;
        if (cells.size() < width) cells.resize(width);
        cells.push_back(std::to_string(refused.row.number));
        cells.push_back(refused.reason);
        lines.push_back(line_of(cells, 0));
    }
    return lines;
}

}  // namespace krx
