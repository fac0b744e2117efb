#include "ledger/ledger_table.hpp"

#include <string_view>
#include <vector>

#include "platform/base/fit_text.hpp"

namespace krx {
namespace {

// Widths of the columns before the subject, which takes the rest of the line. A cell wider than
// its column (a seventh digit, long initials) pushes the cells after it along, as far as their own
// spare room does not take it up.
constexpr size_t kWidths[] = {6, 8, 7, 3, 7, 7};
// The detail's line starts under the time, leaving the event numbers alone in the first column.
constexpr size_t kDetailIndent = 7;
const std::string kCut = "...";

// Digests and chain values are 64 hex digits: the table shows their first twelve, which tell them
// apart at a glance.
std::string Shortened(std::string text) {
    for (size_t at = 0; at + kChainHexDigits <= text.size(); ++at) {
        size_t run = 0;
        while (at + run < text.size() &&
               std::string_view("0123456789abcdef").find(text[at + run]) != std::string_view::npos)
            ++run;
        if (run == kChainHexDigits) {
            text.replace(at + 12, kChainHexDigits - 12, kCut);
            at += 15;
        } else {
            at += run;
        }
    }
    return text;
}

// The text, or as much of its start as fits with the mark of the cut.
std::string EndCut(const std::string& text, size_t width) {
    if (text.size() <= width) return text;
    return width <= kCut.size() ? kCut.substr(0, width) : text.substr(0, width - kCut.size()) + kCut;
}

std::string Cells(const std::vector<std::string>& cells, const std::string& subject) {
    std::string line;
    size_t column = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (line.size() < column) line.append(column - line.size(), ' ');
        line += cells[i] + ' ';
        column += kWidths[i] + 1;
    }
    if (line.size() < column) line.append(column - line.size(), ' ');
    // Cells wider than their columns can leave no room for the subject: the line is cut then.
    if (line.size() + kCut.size() < kTableColumns)
        line += ShortenMiddle(subject, kTableColumns - line.size());
    else
        line = EndCut(line + subject, kTableColumns);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

}  // namespace

void LedgerTable::Heading() {
    m_headed = true;
    m_out << Cells({"No.", "Time", "Event", "Op", "Member", "Kind"}, "Subject") << "\n"
          << std::string(kDetailIndent, ' ') << "Detail\n";
}

void LedgerTable::Add(const LedgerRecord& record) {
    if (!m_headed) Heading();
    // 2026-12-24T10:02:14+01:00
    std::string day = record.time.substr(0, 10) + " (UTC" + record.time.substr(19) + ")";
    if (day != m_day) m_out << day << "\n";
    m_day = day;
    const LedgerEvent& e = record.event;
    m_out << Cells({std::to_string(record.sequence), record.time.substr(11, 8), e.event, e.operator_initials,
                    e.member, e.kind},
                   Shortened(e.subject))
          << "\n";
    if (!e.detail.empty())
        m_out << std::string(kDetailIndent, ' ') << EndCut(Shortened(e.detail), kTableColumns - kDetailIndent)
              << "\n";
}

void LedgerTable::Finish() {
    if (!m_headed) Heading();
}

}  // namespace krx
