// Cells as the ledger writes them and reads them back: RFC 4180 quoting, control characters by
// name, formulas neutralised; and social security numbers masked.
#include "ledger/csv_line.hpp"

#include <gtest/gtest.h>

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

TEST(CsvSplitter, ReadsBackWhatWasWrittenAndRefusesBrokenQuoting) {
    CsvSplitter splitter;
    std::vector<std::string> cells;
    ASSERT_TRUE(splitter.Split("1,\"a, b\",\"say \"\"hi\"\"\",, x ,'=1", cells));
    EXPECT_EQ(cells, (std::vector<std::string>{"1", "a, b", "say \"hi\"", "", " x ", "'=1"}));
    ASSERT_TRUE(splitter.Split("", cells));
    EXPECT_EQ(cells, std::vector<std::string>{""});
    for (const char* broken : {"1,\"open", "1,\"closed\"after", "1,two\nlines"})
        EXPECT_FALSE(splitter.Split(broken, cells)) << broken;
    ASSERT_TRUE(splitter.Split("after,a broken one", cells));  // the splitter starts afresh
    EXPECT_EQ(cells, (std::vector<std::string>{"after", "a broken one"}));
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
