// One line of the inquiry ledger, LEDGER.CSV:
//
//   sequence,time,event,operator,member,kind,subject,detail,chain
//   1,2026-12-24T10:02:00+01:00,call,AB,1234567,CREDIT,,"COM1 = sim, krx 1.11",3f9a...
//
// The first line is that header; each later line is one event: its number (1, 2, ... in file
// order), the local time to the second with its UTC offset, the event's word, the operator's
// initials, the member number and kind of call it belongs to, the consumer or code it concerns, a
// detail, and the chain value (ledger_mac.hpp) in 64 hex digits. Cells are written by csv_line.hpp,
// each line ends with CR LF, and a line is only ever appended, whole, by one write.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ledger/csv_line.hpp"

namespace krx {

inline constexpr std::string_view kLedgerHeader =
    "sequence,time,event,operator,member,kind,subject,detail,chain\r\n";
inline constexpr size_t kLedgerCells = 9;
inline constexpr size_t kChainHexDigits = 64;

// What an event says, as its writer gives it; the ledger adds the number, the time and the chain.
struct LedgerEvent {
    std::string event, operator_initials, member, kind, subject, detail;
};

// A line read back: its cells as they read (a neutralising ' kept), and the text the chain value
// covers (the line up to the comma before its chain value).
struct LedgerRecord {
    long long sequence = 0;
    std::string time;
    LedgerEvent event;
    std::string chain;
    std::string_view cells;
};

// The line's cells (no number, time or chain) joined as the ledger writes them.
std::string LedgerCells(long long sequence, const std::string& time, const LedgerEvent& event);

// Reads one line (without its line end) into record; "" when it is a ledger line in the form the
// ledger writes, otherwise what is wrong with it. record.cells points into line.
std::string ParseLedgerLine(std::string_view line, CsvSplitter& splitter, LedgerRecord& record);

}  // namespace krx
