// Cells as the ledger writes them and reads them back: RFC 4180 quoting, control characters by
// name, formulas neutralised; and social security numbers masked.
#include "ledger/csv_line.hpp"

#include <gtest/gtest.h>

#include <array>

#include "ledger/ssn_mask.hpp"

namespace krx {
namespace {

TEST(CsvCell, QuotedShownAndNeutralised) {
    struct Case {
        const char* text;
        const char* cell;
    } cases[] = {
        {"DOE JOHN XXX-XX-6789", "DOE JOHN XXX-XX-6789"},
        {"", ""},
        {"COM1 = sim, krx 1.11", "\"COM1 = sim, krx 1.11\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {" lead and trail ", " lead and trail "},
        {"two\r\nlines", "two{C/R}lines"},  // nothing can end the line early
        {"tab\there\x1b]0;x\x07", "tab{CTRL I}here{esc}]0;x{CTRL G}"},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "'+1"},
        {"-2", "'-2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1", "{CTRL I}=1"},  // a tab is shown, so no longer leads a formula
        {"'=1", "'=1"},
        {"a=b", "a=b"},
    };
    for (const auto& c : cases) EXPECT_EQ(CsvCell(c.text), c.cell) << c.text;
}

// Every cell CsvCell writes reads back as it was written; anything another hand could put in a
// cell that CsvCell never writes is refused, with the cell named.
TEST(ReadCells, ReadsBackWhatCsvCellWroteAndNothingElse) {
    std::array<std::string, 8> cells;
    std::string wrong;
    const char* texts[] = {"1", "a, b", "say \"hi\"", "", " x ", "=1", "tab\there", "'quote"};
    std::string line;
    for (const char* t : texts) line += (line.empty() ? "" : ",") + CsvCell(t);
    ASSERT_EQ(ReadCells(line, cells, wrong), 8u) << wrong;
    EXPECT_EQ(cells, (std::array<std::string, 8>{"1", "a, b", "say \"hi\"", "", " x ", "'=1",
                                                 "tab{CTRL I}here", "'quote"}));
    struct Case {
        const char* line;
        const char* wrong;
    } refused[] = {
        {"1,\"open", "cell 2 has a quote left open"},
        {"1,\"a,b\"after", "cell 2 has text after its closing quote"},
        {"1,\"plain\"", "cell 2 is quoted without a comma or quote in it"},
        {"1,say \"hi\"", "cell 2 holds a quote without being quoted"},
        {"1,tab\there", "cell 2 holds a control character"},
        {"1,=SUM(A1)", "cell 2 begins as a formula does"},
        {"1,-2", "cell 2 begins as a formula does"},
        {"1,2,3,4,5,6,7,8,9", "cell 9 is one too many"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(ReadCells(c.line, cells, wrong), 0u) << c.line;
        EXPECT_EQ(wrong, c.wrong) << c.line;
    }
}

TEST(SsnMask, LastFourDigitsOnly) {
    EXPECT_EQ(MaskSsn("123-45-6789"), "XXX-XX-6789");
    EXPECT_EQ(MaskSsn("123456789"), "XXX-XX-6789");
    EXPECT_EQ(MaskSsn("12"), "XXX-XX-12");
    EXPECT_EQ(MaskSsn(""), "");
    EXPECT_EQ(MaskSsnsIn("DTEC-123-45-6789.\x13"), "DTEC-XXX-XX-6789.\x13");
    EXPECT_EQ(MaskSsnsIn("ID-SSS-123-45-6789,BDS-01/02/50,SSO-987-65-4321."),
              "ID-SSS-XXX-XX-6789,BDS-01/02/50,SSO-XXX-XX-4321.");
    EXPECT_EQ(MaskSsnsIn("123-45-6789"), "XXX-XX-6789");
    // Not a number of that form: a longer run of digits, a phone number, a date.
    for (const char* kept : {"9123-45-6789", "123-45-67890", "555-0100", "12/24/26", "1234567-****,AB,P."})
        EXPECT_EQ(MaskSsnsIn(kept), kept);
}

}  // namespace
}  // namespace krx
