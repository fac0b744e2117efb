/*
 * Joins an event's cells into the text of a ledger line and reads such a line back strictly.
 * Reading checks the form of the cells, then writes them again and compares the two texts, so a
 * line that only means the same is refused.
 */
#include "ledger/ledger_line.hpp"

#include "ledger/ledger_time.hpp"

namespace krx {

// The order of this list is the column order that ParseLedgerLine relies on when it picks cells by
// index.
std::string LedgerCells(long long sequence, const std::string& time, const LedgerEvent& e) {
    std::string cells = std::to_string(sequence);
    for (const std::string* text :
         {&time, &e.event, &e.operator_initials, &e.member, &e.kind, &e.subject, &e.detail}) {
        cells += ',';
        cells += CsvCell(*text);
    }
    return cells;
}

// The record is filled as the checks go on, so after a non-empty answer it may hold part of a bad
// line.
std::string ParseLedgerLine(std::string_view line, CsvSplitter& splitter, LedgerRecord& record) {
    // The last comma is the right one to cut at: a chain value holds none, while a quoted detail
    // may.
    size_t comma = line.rfind(',');
    if (comma == std::string_view::npos) return "it has no cells";
    record.cells = line.substr(0, comma);
    std::string_view chain = line.substr(comma + 1);
    if (chain.size() != kChainHexDigits ||
        chain.find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return "its last cell is not a chain value";
    record.chain = chain;
    thread_local std::vector<std::string> cells;
    if (!splitter.Split(record.cells, cells)) return "it is not well-formed CSV";
    if (cells.size() != kLedgerCells - 1)
        return "it has " + std::to_string(cells.size() + 1) + " cells, not " + std::to_string(kLedgerCells);
    const std::string& number = cells[0];
    // At most 15 digits keeps stoll within range, and refusing a leading zero leaves one spelling
    // for each number and rules out event 0.
    if (number.empty() || number.size() > 15 || number[0] == '0' ||
        number.find_first_not_of("0123456789") != std::string::npos)
        return "its first cell is not an event number";
    record.sequence = std::stoll(number);
    if (!ParseLedgerTime(cells[1])) return "its second cell is not a time";
    record.time = cells[1];
    record.event = {cells[2], cells[3], cells[4], cells[5], cells[6], cells[7]};
    if (record.event.event.empty() ||
        record.event.event.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
        return "its third cell is not an event";
    // Written by the ledger, each cell is shown, neutralised and quoted already: writing the cells
    // again gives the same text. Anything else was put there by another hand.
    std::string again = number;
    for (size_t i = 1; i < cells.size(); ++i) {
        const std::string& cell = cells[i];
        // A cell read as '=1 goes to CsvCell as =1, so it passes only if CsvCell puts the
        // apostrophe back.
        bool neutralised = cell.size() > 1 && cell[0] == '\'' &&
                           (cell[1] == '=' || cell[1] == '+' || cell[1] == '-' || cell[1] == '@');
        std::string written = CsvCell(neutralised ? std::string_view(cell).substr(1) : cell);
        if (written != CsvQuoted(cell))
            return "its cell " + std::to_string(i + 1) + " is not as the ledger writes it";
        again += ',';
        again += written;
    }
    // Splitting loses how a cell was quoted; comparing the whole text catches that, such as quotes
    // around a cell that needs none.
    if (again != record.cells) return "its cells are not written as the ledger writes them";
    return "";
}

}  // namespace krx
