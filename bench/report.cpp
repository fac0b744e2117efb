/*
 * Formats benchmark rows as a plain text table on standard output. PrintTable first turns the rows
 * into cells and finds each column's width, then prints the heading, a rule and the cells, and
 * last the notes, which Wrapped breaks into lines. A figure without a value goes the same way, as
 * a Row made by NotMeasured.
 */
#include "bench/report.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace krx::bench {
namespace {

const char* VerdictText(Verdict v) {
    switch (v) {
        case Verdict::Met:
            return "met";
        case Verdict::NotMet:
            return "NOT MET";
        case Verdict::Info:
            return "-";
        case Verdict::NotMeasured:
            return "not measured";
    }
    return "";
}

// The note in lines of at most kNoteWidth characters, the first led by head, the others indented as
// far. Only its first line is wrapped: what follows (a screen dump) is kept as it is.
constexpr size_t kNoteWidth = 110;
std::string Wrapped(const std::string& head, const std::string& note) {
    size_t newline = note.find('\n');
    std::string text = note.substr(0, newline);
    std::string indent(head.size(), ' ');
    std::string out, line = head;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(' ', pos);
        if (end == std::string::npos) end = text.size();
        std::string word = text.substr(pos, end - pos);
        // A line longer than the indent already holds a word; without that test a word wider than
        // the limit would first put out a line with no word in it. At 100 characters a word of 9
        // still fits, 100 + 1 + 9 = 110, and one of 10 moves down.
        if (line.size() > indent.size() && line.size() + 1 + word.size() > kNoteWidth) {
            out += line + "\n";
            line = indent;
        } else if (line.size() > indent.size()) {
            line += ' ';
        }
        line += word;
        pos = end + 1;
    }
    out += line + "\n";
    if (newline != std::string::npos) out += note.substr(newline + 1) + "\n";
    return out;
}

}  // namespace

Row NotMeasured(std::string figure, std::string goal, std::string why) {
    // The values follow the order of Row's members; the three dashes are measured, reference and
    // ratio.
    return Row{std::move(figure), "-", "-", "-", std::move(goal), Verdict::NotMeasured, std::move(why)};
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    // Four values sorted as 1, 2, 3, 10 give n / 2 = 2, so the result is (2 + 3) / 2 = 2.5.
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintTable(const std::vector<Row>& rows) {
    const char* heads[] = {"figure", "measured", "reference", "ratio", "goal", "verdict"};
    size_t width[6] = {};
    for (int c = 0; c < 6; ++c) width[c] = std::string(heads[c]).size();
    std::vector<std::vector<std::string>> cells;
    int notes = 0;
    for (const auto& r : rows) {
        std::string verdict = VerdictText(r.verdict);
        if (!r.note.empty()) verdict += " [" + std::to_string(++notes) + "]";
        cells.push_back({r.figure, r.measured, r.reference, r.ratio, r.goal, verdict});
        for (int c = 0; c < 6; ++c) width[c] = std::max(width[c], cells.back()[c].size());
    }
    auto line = [&](const std::vector<std::string>& row) {
        std::string out;
        for (int c = 0; c < 6; ++c) {
            out += row[c];
            if (c < 5) out += std::string(width[c] - row[c].size() + 2, ' ');
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        std::printf("%s\n", out.c_str());
    };
    line({heads[0], heads[1], heads[2], heads[3], heads[4], heads[5]});
    // Five gaps of two spaces between the six columns.
    size_t total = 10;
    for (size_t w : width) total += w;
    std::printf("%s\n", std::string(total, '-').c_str());
    for (const auto& row : cells) line(row);
    if (notes) std::printf("\n");
    // Counting starts over and skips the same rows as above, so the numbers match those in the
    // verdict cells.
    notes = 0;
    for (const auto& r : rows)
        if (!r.note.empty()) std::printf("%s", Wrapped("[" + std::to_string(++notes) + "] ", r.note).c_str());
    std::fflush(stdout);
}

}  // namespace krx::bench
