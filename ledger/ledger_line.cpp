#include "ledger/ledger_line.hpp"

#include "ledger/ledger_time.hpp"

namespace krx {
namespace {

bool IsHex(std::string_view text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// An event number: digits without a leading zero, at most 15 of them; 0 for anything else.
long long EventNumber(std::string_view text) {
    if (text.empty() || text.size() > 15 || text[0] == '0') return 0;
    long long number = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        number = number * 10 + (c - '0');
    }
    return number;
}

bool IsWord(std::string_view text) {
    for (char c : text)
        if (c < 'a' || c > 'z') return false;
    return !text.empty();
}

}  // namespace

std::string LedgerCells(long long sequence, const std::string& time, const LedgerEvent& e) {
    std::string cells = std::to_string(sequence);
    for (const std::string* text :
         {&time, &e.event, &e.operator_initials, &e.member, &e.kind, &e.subject, &e.detail}) {
        cells += ',';
        cells += CsvCell(*text);
    }
    return cells;
}

std::string ParseLedgerLine(std::string_view line, LedgerRecord& record) {
    size_t comma = line.rfind(',');
    if (comma == std::string_view::npos) return "it has no cells";
    record.cells = line.substr(0, comma);
    std::string_view chain = line.substr(comma + 1);
    if (chain.size() != kChainHexDigits || !IsHex(chain)) return "its last cell is not a chain value";
    record.chain.assign(chain);
    std::string wrong;
    size_t count = ReadCells(record.cells, record.read, wrong);
    if (count == 0) return "its " + wrong;
    if (count != kLedgerCells - 1)
        return "it has " + std::to_string(count + 1) + " cells, not " + std::to_string(kLedgerCells);
    record.sequence = EventNumber(record.read[0]);
    if (record.sequence == 0) return "its first cell is not an event number";
    if (!ParseLedgerTime(record.read[1])) return "its second cell is not a time";
    if (!IsWord(record.read[2])) return "its third cell is not an event";
    record.time.swap(record.read[1]);
    LedgerEvent& e = record.event;
    e.event.swap(record.read[2]);
    e.operator_initials.swap(record.read[3]);
    e.member.swap(record.read[4]);
    e.kind.swap(record.read[5]);
    e.subject.swap(record.read[6]);
    e.detail.swap(record.read[7]);
    return "";
}

}  // namespace krx
