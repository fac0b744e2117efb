// Rows of an import file made into requests: each value into what the form would store, the form's
// refusals and posting checks with their messages, and the rules of the request files (duplicates,
// 200 requests, 15 entries).
#include "import/import_rows.hpp"

#include <gtest/gtest.h>

#include <map>

#include "tests/harness/test_names.hpp"

namespace krx::test {
namespace {

// The day the office's clock shows in these tests.
const WallTime kToday{2026, 1, 5};

// Runs the import with the clock fixed at kToday, so the checks on dates of birth give the same
// answer on whatever day the tests run. The request file and the list are empty unless a test
// passes them.
ImportResult Rows(ImportKind kind, const CsvTable& table, const std::vector<ClientRecord>& clients = {},
                  const ListEntries& entries = {}) {
    return ImportRows(kind, table, clients, entries, kToday);
}

// A table of a header naming every credit field in field order, then the rows.
CsvTable CreditTable(const std::vector<std::map<int, std::string>>& rows) {
    CsvTable t;
    CsvRow header{1, {}};
    // Column k carries the name of field k, so the table goes through the same matching of header
    // names as a real file, and a value set for field k arrives there.
    for (int k = 1; k <= kClientFields; ++k) header.cells.push_back(FieldName(ImportKind::Credit, k));
    t.rows.push_back(header);
    for (const auto& fields : rows) {
        // The number is worked out before the row is added: with the header alone in the table the
        // size is 1, so the first applicant is row 2, as a spreadsheet shows it.
        CsvRow row{static_cast<int>(t.rows.size()) + 1, std::vector<std::string>(kClientFields)};
        for (const auto& [k, v] : fields) row.cells[static_cast<size_t>(k - 1)] = v;
        t.rows.push_back(row);
    }
    return t;
}

// A consumer that passes, as a spreadsheet might hold it, with some fields changed.
std::map<int, std::string> Applicant(const std::map<int, std::string>& changes = {}) {
    // Small letters are used on purpose, so that a plain applicant already shows the change to
    // capitals. Last name, first name, city and state are the fields a request cannot do without;
    // the zip code may be blank but is checked when given.
    std::map<int, std::string> f = {
        {1, "Smith"}, {2, "John"}, {16, "Springfield"}, {17, "IL"}, {18, "62701"}};
    // A change replaces a value or adds a field. An empty text takes a required value away, as the
    // cases without a name, city or state do.
    for (const auto& [k, v] : changes) f[k] = v;
    return f;
}

// One applicant with some fields changed and what must come of it. An empty reason means the row
// is taken and stored is compared; otherwise the row must be refused with exactly that reason and
// stored is not looked at.
struct ValueCase {
    std::string name;
    std::map<int, std::string> changes;
    // Taken: these fields of the stored request; refused: the reason.
    std::map<int, std::string> stored;
    std::string reason = "";
    int periods = 0;
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class CreditValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(CreditValues, AreWhatTheFormStoresOrRefusedWithTheReason) {
    const ValueCase& c = GetParam();
    ImportResult r = Rows(ImportKind::Credit, CreditTable({Applicant(c.changes)}), {}, {});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.rows_read, 1);
    // A refused row must leave no trace in the result: nothing is added and the request list stays
    // empty. The return is needed because the checks below read the first request, which does not
    // exist here.
    if (!c.reason.empty()) {
        ASSERT_EQ(r.refused.size(), 1u);
        EXPECT_EQ(r.refused[0].reason, c.reason);
        EXPECT_EQ(r.refused[0].row.number, 2);
        EXPECT_EQ(r.added, 0);
        EXPECT_TRUE(r.clients.empty());
        return;
    }
    // The reason is read just when the check fails, and then the list has an entry; with an empty
    // list the index is not evaluated.
    ASSERT_EQ(r.refused.size(), 0u) << r.refused[0].reason;
    ASSERT_EQ(r.clients.size(), 1u);
    // A stored request is indexed by the field number itself, unlike the cells of a row, where
    // field k is at k - 1.
    for (const auto& [k, v] : c.stored) EXPECT_EQ(r.clients[0][static_cast<size_t>(k)], v) << "field " << k;
    EXPECT_EQ(r.values_without_periods, c.periods);
}

const std::string kNotSsn = "SSN is not a social security number (nine digits: 123456789 or 123-45-6789)";
const std::string kNoDate = "date of birth is no date (write it as 01/02/1960, 1960-01-02 or 01/02/60)";
const std::string kCommas = "Commas and Periods not acceptable to KRX; Re-enter";

// A four digit year settles the century: 2060-01-01 is after today, 2026-01-05 is today and
// passes, and 1/6/2026 is a day too late, while 01/01/60 passes as typed. Periods are counted per
// value: "St. John Rd." loses two and counts 1, "Q." and "Jr." count 2. A comma is refused in the
// last name and city but kept in the street and former unit. The é in UTF-8 is shown as a letter;
// the lone byte E9 is no UTF-8 and is given as code 233.
INSTANTIATE_TEST_SUITE_P(
    Import, CreditValues,
    ::testing::Values(
        ValueCase{"capitals and trimmed blanks",
                  {{1, "  smith "}, {17, "il"}},
                  {{1, "SMITH"}, {2, "JOHN"}, {17, "IL"}}},
        ValueCase{"ssn of nine digits", {{5, "123456789"}}, {{5, "123-45-6789"}}},
        ValueCase{"ssn with hyphens", {{5, "123-45-6789"}}, {{5, "123-45-6789"}}},
        ValueCase{"taxpayer numbers 900 to 999 are taken", {{5, "987654321"}}, {{5, "987-65-4321"}}},
        ValueCase{"ssn of eight digits", {{5, "12345678"}}, {}, kNotSsn},
        ValueCase{"ssn with blanks inside", {{5, "123 45 6789"}}, {}, kNotSsn},
        ValueCase{"ssn area 000", {{5, "000-12-3456"}}, {}, "SSN 000-12-3456 is never issued"},
        ValueCase{"ssn area 666", {{5, "666123456"}}, {}, "SSN 666-12-3456 is never issued"},
        ValueCase{"ssn group 00", {{5, "123-00-4567"}}, {}, "SSN 123-00-4567 is never issued"},
        ValueCase{"ssn serial 0000", {{5, "123-45-0000"}}, {}, "SSN 123-45-0000 is never issued"},
        ValueCase{"joint ssn never issued",
                  {{8, "Mary"}, {10, "666-01-0001"}, {27, "J"}},
                  {},
                  "joint SSN 666-01-0001 is never issued"},
        ValueCase{"date month day four digit year", {{6, "01/02/1960"}}, {{6, "01/02/60"}}},
        ValueCase{"date year month day", {{6, "1960-01-02"}}, {{6, "01/02/60"}}},
        ValueCase{"date of one digit month and day", {{6, "1/2/1960"}}, {{6, "01/02/60"}}},
        ValueCase{"date in 2000", {{6, "2000-02-29"}}, {{6, "02/29/00"}}},
        ValueCase{"date of birth today", {{6, "2026-01-05"}}, {{6, "01/05/26"}}},
        ValueCase{
            "date of birth after today", {{6, "2060-01-01"}}, {}, "date of birth 2060-01-01 is after today"},
        ValueCase{"date of birth tomorrow", {{6, "1/6/2026"}}, {}, "date of birth 1/6/2026 is after today"},
        ValueCase{"two digit year as the form takes it", {{6, "01/01/60"}}, {{6, "01/01/60"}}},
        ValueCase{"date february 29 of a leap year", {{6, "2/29/1960"}}, {{6, "02/29/60"}}},
        ValueCase{"date february 29 of another year", {{6, "2/29/1961"}}, {}, kNoDate},
        ValueCase{"date february 30", {{6, "02/30/1960"}}, {}, kNoDate},
        ValueCase{"date month 13", {{6, "13/01/1960"}}, {}, kNoDate},
        ValueCase{"date year month 13", {{6, "1960-13-01"}}, {}, kNoDate},
        ValueCase{"date day first with periods", {{6, "02.01.1960"}}, {}, kNoDate},
        ValueCase{"date in words", {{6, "Jan 2 1960"}}, {}, kNoDate},
        ValueCase{"street too long",
                  {{14, "123456789 123456789 1234567"}},
                  {},
                  "street is 27 characters, the field holds 21"},
        ValueCase{"last name of the full width", {{1, std::string(25, 'A')}}, {{1, std::string(25, 'A')}}},
        ValueCase{"accented letter",
                  {{2, "José"}},
                  {},
                  "first name holds \"é\", which the form does not take (only the characters 32 to 126)"},
        ValueCase{
            "control character",
            {{16, "SPRING\tFIELD"}},
            {},
            "city holds a character of code 9, which the form does not take (only the characters 32 to 126)"},
        ValueCase{"a byte outside utf-8",
                  {{16, "M\xE9XICO"}},
                  {},
                  "city holds a character of code 233, which the form does not take (only the characters 32 "
                  "to 126)"},
        ValueCase{"period left out", {{14, "St. John Rd."}}, {{14, "ST JOHN RD"}}, "", 1},
        ValueCase{
            "periods of two values counted per value", {{3, "Q."}, {4, "Jr."}}, {{3, "Q"}, {4, "JR"}}, "", 2},
        ValueCase{"comma in the street", {{14, "Main St, Apt 4"}}, {{14, "MAIN ST, APT 4"}}},
        ValueCase{"comma in the former unit", {{22, "4,B"}}, {{22, "4,B"}}},
        ValueCase{"comma in the last name", {{1, "Smith, Jr"}}, {}, "last name: " + kCommas},
        ValueCase{"comma in the city", {{16, "Springfield, IL"}}, {}, "city: " + kCommas},
        ValueCase{"zip of four digits", {{18, "2134"}}, {}, "A zip code must be 5 digits long"},
        ValueCase{"zip with a letter",
                  {{18, "6270A"}},
                  {},
                  "zip code: Only numeric values or blanks can be entered here. Please re-enter."},
        ValueCase{"age", {{7, "42"}}, {{7, "42"}}},
        ValueCase{"mailing yes", {{19, "yes"}, {26, "n"}}, {{19, "Y"}, {26, "N"}}},
        ValueCase{"mailing other letter",
                  {{19, "X"}},
                  {},
                  "mailing address: Only 'Y' or 'N' can be entered here. Please re-enter."},
        ValueCase{"no last name", {{1, ""}}, {}, "A last-name is required; Please enter one"},
        ValueCase{"no first name", {{2, " "}}, {}, "A first-name is required; Please enter one"},
        ValueCase{"no city", {{16, ""}}, {}, "A city is required; Please enter one"},
        ValueCase{"no state", {{17, ""}}, {}, "A state is required; Please enter one"},
        ValueCase{"inquiry type other", {{27, "X"}}, {}, "Inquiry type must be J or I (Blank=I)"},
        ValueCase{"joint inquiry",
                  {{8, "mary"}, {10, "234567890"}, {27, "j"}},
                  {{8, "MARY"}, {10, "234-56-7890"}, {27, "J"}}},
        ValueCase{"joint inquiry without the joint applicant",
                  {{27, "J"}},
                  {},
                  "a joint inquiry (inquiry type J) needs the joint first name"},
        ValueCase{"joint applicant of an individual inquiry",
                  {{8, "Mary"}, {27, "I"}},
                  {},
                  "the joint applicant is given but the inquiry type is not J"}),
    ByName());

TEST(ImportRows, MoreCellsThanTheHeaderNamesRefuseTheRowUnlessBlank) {
    CsvTable t = CreditTable({Applicant(), Applicant({{1, "Doe"}})});
    // The first applicant gets a cell beyond the header that holds just blanks, which spreadsheets
    // often leave behind, and it passes. The second gets one with text. That text belongs to no
    // column, so the row is refused instead of the value being dropped silently.
    t.rows[1].cells.push_back("  ");
    t.rows[2].cells.push_back("stray");
    ImportResult r = Rows(ImportKind::Credit, t, {}, {});
    ASSERT_EQ(r.refused.size(), 1u);
    EXPECT_EQ(r.refused[0].row.number, 3);
    EXPECT_EQ(r.refused[0].reason, "the row has 28 cells, the header names 27 columns");
    EXPECT_EQ(r.added, 1);
}

TEST(ImportRows, BlankRowsArePassedOverAndFewerCellsAreEmptyFields) {
    CsvTable t;
    // The blank row 1 does not count as the header, which is therefore row 2. Row 5 has cells, but
    // blank ones, and is passed over like the empty row 3. Row 6 ends before the State column, so
    // its state is empty.
    t.rows = {{1, {}},
              {2, {"Surname", "Given Name", "City", "ST", "State"}},
              {3, {}},
              {4, {"Doe", "Jane", "Erie", "x", "PA"}},
              {5, {" ", "", ""}},
              {6, {"Roe", "Ann", "Erie"}}};
    ImportResult r = Rows(ImportKind::Credit, t, {}, {});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.header.number, 2);
    EXPECT_EQ(r.notes, std::vector<std::string>{"column 4 (ST) matches no field and is ignored"});
    // Rows 4 and 6 count as read. Blank rows count neither as read nor as refused, yet they keep
    // their numbers, so the refused row is reported as 6, where the operator will find it.
    EXPECT_EQ(r.rows_read, 2);
    ASSERT_EQ(r.refused.size(), 1u);
    EXPECT_EQ(r.refused[0].row.number, 6);
    EXPECT_EQ(r.refused[0].reason, "A state is required; Please enter one");
    ASSERT_EQ(r.clients.size(), 1u);
    // The value comes from the State column. The x under ST, a heading that is not recognised,
    // must not end up in the field.
    EXPECT_EQ(r.clients[0][17], "PA");
}

TEST(ImportRows, ARequestAlreadyThereOrEarlierInTheFileIsADuplicate) {
    ClientRecord there{};
    // The plain applicant as it would be stored, in capitals. The comparison for duplicates is
    // made on this form and not on the cells as typed.
    there[1] = "SMITH", there[2] = "JOHN", there[16] = "SPRINGFIELD", there[17] = "IL", there[18] = "62701";
    // Row 2 equals the request already there. Row 3 is new, and row 4 is the same once "doe " is
    // trimmed and put in capitals. Row 5 differs from row 3 just by the age and is taken, because
    // a duplicate has to agree in more than the name.
    CsvTable t = CreditTable(
        {Applicant(), Applicant({{1, "Doe"}}), Applicant({{1, "doe "}}), Applicant({{1, "Doe"}, {7, "40"}})});
    ImportResult r = Rows(ImportKind::Credit, t, {there}, {});
    ASSERT_EQ(r.refused.size(), 2u);
    EXPECT_EQ(r.refused[0].reason, "duplicate: request 1 of the request file is the same");
    EXPECT_EQ(r.refused[1].row.number, 4);
    // A match with a request from this same file is reported by its row and not by a request
    // number, since the row is what the operator can look up in the spreadsheet.
    EXPECT_EQ(r.refused[1].reason, "duplicate: row 3 holds the same request");
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(r.clients.size(), 3u);
    EXPECT_EQ(r.clients[0], there) << "the requests already there stay first";
}

TEST(ImportRows, TheRequestFileHoldsTwoHundredRequests) {
    // An empty file, a partly filled one and one with a single place left.
    for (int there : {0, 150, 199}) {
        std::vector<ClientRecord> clients(static_cast<size_t>(there));
        // Different last names, none of them used by the new rows, so no refusal can come from a
        // duplicate. These requests have no city or state, yet they stay: requests already in the
        // file are not checked again.
        for (int i = 0; i < there; ++i) clients[static_cast<size_t>(i)][1] = "THERE" + std::to_string(i);
        std::vector<std::map<int, std::string>> rows;
        // One row more than there are free places. With 150 requests there, 51 rows follow: 50 are
        // added and the last is refused.
        for (int i = 0; i < 201 - there; ++i) rows.push_back(Applicant({{1, "Name" + std::to_string(i)}}));
        ImportResult r = Rows(ImportKind::Credit, CreditTable(rows), clients, {});
        EXPECT_EQ(r.added, 200 - there) << there;
        EXPECT_EQ(r.clients.size(), 200u);
        ASSERT_EQ(r.refused.size(), 1u) << there;
        EXPECT_EQ(r.refused[0].reason, "the request file is full (200 requests)");
        // The header is row 1, so 201 - there applicants end at row 202 - there. For 150 that is
        // row 52, which shows that it is the last row that finds the file full.
        EXPECT_EQ(r.refused[0].row.number, 202 - there);
    }
}

CsvTable ListTable(const std::string& header, const std::vector<std::string>& values) {
    CsvTable t;
    t.rows.push_back({1, {"Name", header}});
    // The Name column belongs to neither kind of list and has to be ignored. Because it is filled,
    // a row with an empty value is still not a blank row, and it is refused instead of being
    // passed over.
    for (const auto& v : values) t.rows.push_back({static_cast<int>(t.rows.size()) + 1, {"someone", v}});
    return t;
}

TEST(ImportRows, ListEntriesFillTheEmptyEntriesInOrderUpToFifteen) {
    // Entries 2 and 5 are taken, which leaves gaps before, between and after them: 13 free entries
    // out of 15.
    ListEntries there{};
    there[2] = "123-45-6789";
    there[5] = "234-56-7890";
    std::vector<std::string> numbers = {"345678901", "123-45-6789", "", "12-345", "666-00-1111"};
    // The five numbers above are rows 2 to 6, so these fourteen are rows 7 to 20. One of the five
    // is taken, which leaves 12 entries for the fourteen, and the last two, rows 19 and 20, must
    // find the request full.
    for (int i = 0; i < 14; ++i) numbers.push_back("400-01-" + std::to_string(1000 + i));
    ImportResult r = Rows(ImportKind::Socsec, ListTable("Social Security Number", numbers), {}, there);
    ASSERT_EQ(r.error, "");
    ListEntries expected_entries{};
    expected_entries[1] = "345-67-8901";
    expected_entries[2] = "123-45-6789";
    expected_entries[5] = "234-56-7890";
    int next = 1000;
    // The order in which the free entries are filled. Entry 1 went to 345678901, so 400-01-1000
    // goes to entry 3 and 400-01-1011 to entry 15. Entries 2 and 5 keep what they held.
    for (int e : {3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
        expected_entries[e] = "400-01-" + std::to_string(next++);
    EXPECT_EQ(r.entries, expected_entries);
    EXPECT_EQ(r.added, 13);
    std::vector<std::string> reasons;
    for (const auto& refused : r.refused)
        reasons.push_back("row " + std::to_string(refused.row.number) + ": " + refused.reason);
    // Refusals come in row order, with the row number of the file. Row 3 repeats a number that was
    // in the list before the run, so the message names the entry, not a row. The refused rows 3 to
    // 6 use up no entry.
    EXPECT_EQ(reasons,
              (std::vector<std::string>{
                  "row 3: duplicate: entry 2 of the request is the same",
                  "row 4: the SSN is empty",
                  "row 5: SSN is not a social security number (nine digits: 123456789 or 123-45-6789)",
                  "row 6: SSN 666-00-1111 is never issued",
                  "row 19: the request is full (15 entries)",
                  "row 20: the request is full (15 entries)",
              }));
}

TEST(ImportRows, SubscriberCodesAreCapitalsWithoutPeriodsAndCommasAreRefused) {
    // ab12.34 becomes AB1234, so row 3 is its duplicate although the cells differ. The period is
    // left out without a refusal, but the comma in x,y is refused with the message that names
    // both. The last code has 16 characters, one more than fits.
    ImportResult r =
        Rows(ImportKind::Decode,
             ListTable("subscriber_code", {"ab12.34", "AB1234", "x,y", "1234567890123456"}), {}, {});
    EXPECT_EQ(r.entries[1], "AB1234");
    EXPECT_EQ(r.values_without_periods, 1);
    std::vector<std::string> reasons;
    for (const auto& refused : r.refused) reasons.push_back(refused.reason);
    EXPECT_EQ(reasons,
              (std::vector<std::string>{"duplicate: row 2 holds the same subscriber code",
                                        "subscriber code: Commas and Periods not acceptable to KRX; Re-enter",
                                        "subscriber code is 16 characters, the field holds 15"}));
}

struct FileCase {
    std::string name;
    ImportKind kind;
    std::vector<std::string> header;
    std::string error;
};
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class WholeFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(WholeFile, IsRefusedWithoutTheColumnItNeeds) {
    const FileCase& c = GetParam();
    CsvTable t;
    // The second row has as many cells as the header, filled with x, so there is data that could
    // be added by mistake. For the empty header it has no cells either, which makes the whole
    // table blank.
    t.rows = {{1, c.header}, {2, std::vector<std::string>(c.header.size(), "x")}};
    ImportResult r = Rows(c.kind, t, {}, {});
    // A fault in the header refuses the file as a whole and is given in error, not as a refused
    // row: without knowing which column holds what, no row can be judged.
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.added, 0);
}

// The messages name the required column as the template spells it and the command that prints the
// template. For two columns with the same meaning they quote the headings as they stand in the
// file, with column numbers from 1, since choosing one of them silently could store the wrong
// value.
INSTANTIATE_TEST_SUITE_P(
    Import, WholeFile,
    ::testing::Values(
        FileCase{"credit without a last name",
                 ImportKind::Credit,
                 {"first name", "city"},
                 "has no last name column (the header line names the columns; krx-import --template credit "
                 "shows one)"},
        FileCase{
            "dtec without an ssn",
            ImportKind::Socsec,
            {"last name", "dob"},
            "has no SSN column (the header line names the columns; krx-import --template socsec shows one)"},
        FileCase{"decode without a code",
                 ImportKind::Decode,
                 {"name"},
                 "has no subscriber code column (the header line names the columns; krx-import --template "
                 "decode shows one)"},
        FileCase{"two columns for one field",
                 ImportKind::Credit,
                 {"Last_Name", "first", "SURNAME"},
                 "column 1 (Last_Name) and column 3 (SURNAME) both name the last name"},
        FileCase{"nothing but blank lines",
                 ImportKind::Credit,
                 {},
                 "is empty (it needs a header line that names the columns)"}),
    ByName());

TEST(ImportColumns, UsualSpellingsAndTheTemplateHeaderAreTaken) {
    // Capitals, blanks, hyphens and underscores make no difference to the match, and common other
    // names are known, such as Postal Code for the zip code. Date_Of_Birth and Birth-Date are both
    // here on purpose, to name one field twice.
    std::vector<std::string> header = {"LastName",      "given name",    "Social Security Number",
                                       "Date_Of_Birth", "Birth-Date",    "Address",
                                       "Apt",           "Postal Code",   "Co-Applicant First Name",
                                       "Previous Zip",  "prior address", "Inquiry Type",
                                       "Employer",      "email"};
    ColumnMap m = MatchColumns(ImportKind::Credit, header);
    EXPECT_EQ(m.error, "column 4 (Date_Of_Birth) and column 5 (Birth-Date) both name the date of birth");
    // Takes out Birth-Date, at index 4, so that the rest of the header matches.
    header.erase(header.begin() + 4);
    m = MatchColumns(ImportKind::Credit, header);
    EXPECT_EQ(m.error, "");
    // The columns stand in another order than the fields, and the result gives the field number
    // for the column at that position: Previous Zip is field 25 and comes before prior address,
    // field 21. The 0 at the end marks email, which matches no field.
    EXPECT_EQ(m.field_of_column, (std::vector<int>{1, 2, 5, 6, 14, 15, 18, 8, 25, 21, 27, 11, 0}));
    EXPECT_EQ(m.ignored, std::vector<std::string>{"column 13 (email) matches no field and is ignored"});

    // What --template prints has to be accepted on the way back in, or an operator who starts from
    // it would get refusals or notes. The header is split at its commas by hand, which works as
    // long as no column name contains one.
    for (ImportKind kind : {ImportKind::Credit, ImportKind::Socsec, ImportKind::Decode}) {
        std::vector<std::string> names;
        std::string line = TemplateHeader(kind);
        for (size_t start = 0, comma; start <= line.size(); start = comma + 1) {
            // find gives npos after the last name. Cut to the length of the line, it makes the
            // next start one past the end and the loop stops; left as npos, adding 1 would wrap to
            // 0 and the loop would begin again.
            comma = std::min(line.find(',', start), line.size());
            names.push_back(line.substr(start, comma - start));
        }
        ColumnMap t = MatchColumns(kind, names);
        ASSERT_EQ(t.error, "");
        EXPECT_TRUE(t.ignored.empty());
        // Column c, counted from 0, has to be field c + 1, so the template lists the fields in
        // field order. For the two list kinds that is the single field 1.
        for (size_t c = 0; c < names.size(); ++c)
            EXPECT_EQ(t.field_of_column[c], static_cast<int>(c) + 1) << names[c];
    }
}

}  // namespace
}  // namespace krx::test
