// The events of the ledger as krx-ledger list prints them, for an auditor at an 80-column terminal:
// no line is longer than 80 columns.
//
//   No.    Time     Event   Op  Member  Kind    Subject
//          Detail
//   2026-12-24 (UTC+01:00)
//   2      10:02:14 request AB  1234567 CREDIT  DOE JOHN XXX-XX-6789
//          CLIENT.DAT record 1, digest 3f9a0c12de45...
//
// Each event is a line of its cells and, below it, its detail. The events of a day follow a line
// with the date and the UTC offset of the office's local time; the line is given again where the
// offset changes (summer time). A subject too long for its column loses its middle (the start of the
// name and the last four digits of the number stay), a detail its end, each cut marked by "...";
// digests and chain values are shortened to their first twelve hex digits. krx-ledger csv gives
// every cell whole.
#pragma once
#include <ostream>
#include <string>

#include "ledger/ledger_line.hpp"

namespace krx {

inline constexpr size_t kTableColumns = 80;

class LedgerTable {
  public:
    explicit LedgerTable(std::ostream& out) : m_out(out) {}

    // The event's lines, after the heading when it is the first and after the line of its day when
    // the day or its UTC offset is another than the last event's.
    void Add(const LedgerRecord& record);
    // The heading alone when no event was added.
    void Finish();

  private:
    void Heading();

    std::ostream& m_out;
    bool m_headed = false;
    // "2026-12-24 (UTC+01:00)"
    std::string m_day;
};

}  // namespace krx
