// What a power cut leaves of a line passes for a line cut short: every start of a line the ledger
// writes, with the number the writer gave it. Lines of another shape do not.
#include "ledger/cut_line.hpp"

#include <gtest/gtest.h>

#include "ledger/ledger_line.hpp"

namespace krx::test {
namespace {

TEST(CutLine, EveryStartOfALedgerLineAndNothingElse) {
    const std::string line = LedgerCells(34, "2026-12-24T10:02:00+01:00",
                                         {"reply", "AB", "1234567", "CREDIT", "=DOE JOHN XXX-XX-6789",
                                          "complete, \"812\" bytes"}) +
                             "," + std::string(64, 'c');
    for (size_t size = 1; size < line.size(); ++size) {
        std::string_view start = std::string_view(line).substr(0, size);
        EXPECT_TRUE(IsCutShortLine(start, 34)) << start;
        EXPECT_TRUE(IsCutShortLine(start, 0)) << start;
        // The writer gave it the number after the line before; another one is no cut of its.
        if (size > 3) {
            EXPECT_FALSE(IsCutShortLine(start, 35)) << start;
        }
    }
    EXPECT_TRUE(IsCutShortLine(line + "\r", 34));  // cut between its CR and its LF
    EXPECT_FALSE(IsCutShortLine(line, 34));        // a whole line
    EXPECT_EQ(CutLineShowsNumber("34"), false);
    EXPECT_EQ(CutLineShowsNumber("34,2026"), true);
    for (const char* other : {
             "",
             "\r",
             "034,2026",
             "34,2026-12-24 10",               // not the ledger's time
             "34,2026-02-30T10:02:00+01:00,",  // no such day
             "34,2026-12-24T10:02:00+01:00,Reply",
             "34,2026-12-24T10:02:00+01:00,reply,=AB",      // a formula, unneutralised
             "34,2026-12-24T10:02:00+01:00,reply,\"AB\",",  // quoted without a comma or quote in it
             "34,2026-12-24T10:02:00+01:00,reply,\"A\"B",   // text after the closing quote
             "34,2026-12-24T10:02:00+01:00,reply,A\tB",
             "34,2026-12\r",  // a CR in the middle of the line
             "34,2026-12-24T10:02:00+01:00,reply,AB,1234567,CREDIT,x,y,cccc,dd",  // a tenth cell
             "34,2026-12-24T10:02:00+01:00,reply,AB,1234567,CREDIT,x,y,cccX",
         })
        EXPECT_FALSE(IsCutShortLine(other, 34)) << other;
}

}  // namespace
}  // namespace krx::test
