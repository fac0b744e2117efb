// CSV as spreadsheets write it, read into rows numbered as the spreadsheet shows them.
#include "import/csv_table.hpp"

#include <gtest/gtest.h>

#include "tests/harness/test_names.hpp"

namespace krx::test {
namespace {

using Rows = std::vector<std::pair<int, std::vector<std::string>>>;

// Turns the rows into plain pairs of row number and cells, so one comparison checks both: a right
// cell under a wrong row number fails too.
Rows RowsOf(const CsvTable& t) {
    Rows rows;
    for (const auto& r : t.rows) rows.emplace_back(r.number, r.cells);
    return rows;
}

// The defaults stand for a comma file without a byte order mark, so a case names the last two
// members just when its bytes differ from that.
struct CsvCase {
    std::string name;
    std::string bytes;
    Rows rows;
    char separator = ',';
    bool mark = false;
};
void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.name; }

class Csv : public ::testing::TestWithParam<CsvCase> {};

TEST_P(Csv, RowsAndCellsAsTheSpreadsheetShowsThem) {
    const CsvCase& c = GetParam();
    CsvTable t = ReadCsv(c.bytes);
    ASSERT_EQ(t.error, "");
    EXPECT_EQ(RowsOf(t), c.rows);
    EXPECT_EQ(t.separator, c.separator);
    EXPECT_EQ(t.byte_order_mark, c.mark);
}

// Rows are counted as records, not as line ends: the quoted street holds a CRLF, yet Doe after it
// is row 3. The header decides the separator: "last;first;street" has no comma, so "Elm, 4" stays
// one cell, while in "a,b;c,d" two commas outweigh one semicolon.
INSTANTIATE_TEST_SUITE_P(
    Import, Csv,
    ::testing::Values(
        CsvCase{"lf", "a,b\n1,2\n", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        CsvCase{"crlf without a last line end", "a,b\r\n1,2", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        CsvCase{"cr alone", "a,b\r1,2\r", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        CsvCase{"empty lines are rows", "a\r\n\r\n\r\nb\r\n", {{1, {"a"}}, {2, {}}, {3, {}}, {4, {"b"}}}},
        CsvCase{"quoted separator quote and line end keep one row",
                "last,street\r\n\"Smith, Jr\",\"12 \"\"Main\"\"\r\nSt\"\r\nDoe,Elm\r\n",
                {{1, {"last", "street"}}, {2, {"Smith, Jr", "12 \"Main\"\r\nSt"}}, {3, {"Doe", "Elm"}}}},
        CsvCase{"blanks and empty cells are kept", " a , ,\n", {{1, {" a ", " ", ""}}}},
        CsvCase{"semicolons when the header uses them",
                "last;first;street\n\"Doe\";Jane;Elm, 4\n",
                {{1, {"last", "first", "street"}}, {2, {"Doe", "Jane", "Elm, 4"}}},
                ';'},
        CsvCase{"commas where the header has more of them",
                "a,b;c,d\n1;2,3\n",
                {{1, {"a", "b;c", "d"}}, {2, {"1;2", "3"}}}},
        CsvCase{"byte order mark",
                "\xEF\xBB\xBFlast;first\r\nDoe;Jane\r\n",
                {{1, {"last", "first"}}, {2, {"Doe", "Jane"}}},
                ';',
                true}),
    ByName());

TEST(Csv, AQuoteLeftOpenOrUtf16IsNoFileToRead) {
    // The message names row 3, where the open quote starts, although the cell swallows the line
    // after it as well.
    EXPECT_EQ(ReadCsv("last\nDoe\n\"Roe\nmore\n").error,
              "has a quoted cell from row 3 on that is never closed (a \" is missing)");
    EXPECT_EQ(ReadCsv("last\r\nDoe\r\n\"Roe\"x,1\r\n").error,
              "is not CSV as spreadsheets write it in row 3: a \" in a cell that is not quoted, or after the "
              "closing "
              "quote of one");
    EXPECT_EQ(ReadCsv("last\n12\" TV\n").error.substr(0, 44), "is not CSV as spreadsheets write it in row 2");
    // The length 6 is needed because the text holds zero bytes; built from the literal alone, the
    // string would end after the "l", at 3 bytes.
    EXPECT_EQ(ReadCsv(std::string("\xFF\xFEl\0a\0", 6)).error,
              "is written in UTF-16; save it as CSV in UTF-8");
    // An empty file reads as no rows and no error; it is ImportRows that refuses a table without a
    // header line.
    EXPECT_EQ(ReadCsv("").error, "");
    EXPECT_TRUE(ReadCsv("").rows.empty());
}

}  // namespace
}  // namespace krx::test
