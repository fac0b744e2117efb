/*
 * Checks the rules for a credit request and the reading of its birth date directly, without
 * running the entry screen. Record and With build a request in memory; the table passes each one
 * to CheckCreditRecord, which reports at most one failure, as a field number and a message. Rows
 * with several bad fields pin down the order of the rules, since the field reported decides which
 * one came first. The separate BirthDate test covers ReadBirthDate, whose results explain the date
 * rows of the table: a part left blank reads as 0, and the year also tells whether it had a digit.
 */
#include "entry/credit/credit_checks.hpp"

#include <gtest/gtest.h>

#include "tests/harness/test_names.hpp"
#include "tests/unit/entry/entry_fixture.hpp"

namespace krx::test {
namespace {

// Starts from a value-initialized record, so fields not named in the map stay empty. The keys are
// the form's field numbers, used directly as indexes.
ClientRecord Record(const std::map<int, std::string>& fields) {
    ClientRecord r{};
    for (const auto& [k, v] : fields) r[k] = v;
    return r;
}

// A stored record that passes, with one field changed (an empty text empties the field).
ClientRecord With(int field, const std::string& text) {
    // These four fields are enough to pass. The zip (18), birth date (6), age (7) and inquiry type
    // (27) stay empty, which the rules accept.
    ClientRecord r = Record({{1, "SMITH"}, {2, "JOHN"}, {16, "SPRINGFIELD"}, {17, "IL"}});
    r[field] = text;
    return r;
}

const std::string kLast = "A last-name is required; Please enter one";
const std::string kFirst = "A first-name is required; Please enter one";
const std::string kType = "Inquiry type must be J or I (Blank=I)";
const std::string kCity = "A city is required; Please enter one";
const std::string kState = "A state is required; Please enter one";
const std::string kZip = "A zip code must be 5 digits long";
const std::string kMonth = "Month must be between 1 and 12; Please correct";
const std::string kDay = "Day must fall between 1 and 31; Please correct";
const std::string kYear = "Year must be greater than 0; Please correct";
const std::string kAgeAndDate = "Age is sent only without a birth date; clear one of them";

// With field 0 the message is not compared; otherwise field and message must both match the one
// failure reported.
struct Case {
    std::string name;
    ClientRecord record;
    int field;  // 0: passes
    std::string message;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CreditChecks : public ::testing::TestWithParam<Case> {};

TEST_P(CreditChecks, FirstFailingCheckNamesItsFieldAndMessage) {
    const Case& c = GetParam();
    auto failed = CheckCreditRecord(c.record);
    if (c.field == 0) {
        // The streamed text is evaluated only when the expectation fails, which is when failed
        // holds a value, so the dereference is valid there.
        EXPECT_FALSE(failed) << failed->message;
    } else {
        // ASSERT leaves the test here if nothing failed; the next two lines dereference the
        // result.
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->field, c.field);
        EXPECT_EQ(failed->message, c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CreditChecks,
    ::testing::Values(
        Case{"all required fields", With(18, ""), 0, ""}, Case{"no last name", With(1, ""), 1, kLast},
        Case{"no first name", With(2, ""), 2, kFirst},
        // Several failing at once: only the first in the order counts.
        Case{"only a last name", Record({{1, "SMITH"}, {27, "X"}, {18, "1"}, {6, "13/40/  "}}), 2, kFirst},
        Case{"type before city", Record({{1, "SMITH"}, {2, "JOHN"}, {27, "X"}}), 27, kType},
        Case{"city before state", Record({{1, "SMITH"}, {2, "JOHN"}, {18, "1"}}), 16, kCity},
        Case{"zip before date",
             Record({{1, "A"}, {2, "B"}, {16, "C"}, {17, "D"}, {18, "1"}, {6, "13/01/60"}}), 18, kZip},
        Case{"type J", With(27, "J"), 0, ""}, Case{"type I", With(27, "I"), 0, ""},
        Case{"type empty counts as I", With(27, ""), 0, ""}, Case{"type X", With(27, "X"), 27, kType},
        Case{"no state", With(17, ""), 17, kState}, Case{"zip of four digits", With(18, "1234"), 18, kZip},
        Case{"zip of five digits", With(18, "62701"), 0, ""},
        Case{"date 01/02/60", With(6, "01/02/60"), 0, ""},
        Case{"date typed with a leading blank, stored 1/02/60", With(6, "1/02/60"), 0, ""},
        Case{"month 13", With(6, "13/01/60"), 6, kMonth}, Case{"month 00", With(6, "00/01/60"), 6, kMonth},
        Case{"month left blank", With(6, "/01/60"), 6, kMonth}, Case{"day 32", With(6, "01/32/60"), 6, kDay},
        Case{"day 00", With(6, "01/00/60"), 6, kDay},
        Case{"day 30 of February passes", With(6, "02/30/85"), 0, ""},
        Case{"only the month typed", With(6, "01/  /"), 6, kDay},
        // A year of 00 is 2000; only a year without any digit is refused.
        Case{"year 00", With(6, "01/01/00"), 0, ""}, Case{"year left blank", With(6, "01/01/"), 6, kYear},
        Case{"year's last digit blank", With(6, "01/01/6"), 0, ""},
        Case{"no date at all (age only)", With(7, "42"), 0, ""},
        // 01151970 typed into the date fills it with 01/15/19 and spills 70 into the age.
        Case{"a date and an age",
             Record({{1, "A"}, {2, "B"}, {16, "C"}, {17, "D"}, {6, "01/15/19"}, {7, "70"}}), 7, kAgeAndDate},
        Case{"a bad date before the age",
             Record({{1, "A"}, {2, "B"}, {16, "C"}, {17, "D"}, {6, "13/15/19"}, {7, "70"}}), 6, kMonth}),
    ByName());

// Stored text has lost the blanks at both ends of the form's 8 positions, so its length alone does
// not tell which part is missing. "/02/60" and "01/  /" both have 6 characters, yet the first lost
// its month and the second its year; the slashes show which.
TEST(BirthDate, IsReadFromTheFormPositionsOfTheStoredText) {
    struct {
        std::string stored;
        double month, day, year;
        // Separates a typed year of 00 from a blank one. Both read as 0, but "12/31/00" has a
        // digit and "01/  /" has none, and the posting check accepts just the former.
        bool year_digit;
    } cases[] = {
        {"01/02/60", 1, 2, 60, true}, {"1/02/60", 1, 2, 60, true}, {"12/31/00", 12, 31, 0, true},
        {"01/  /", 1, 0, 0, false},   {"/02/60", 0, 2, 60, true},  {"1 /0 /6", 1, 0, 6, true},
        {"010260", 0, 2, 60, true},  // not in the form's layout: one "0" in front, year from the end
    };
    for (const auto& c : cases) {
        BirthDate d = ReadBirthDate(c.stored);
        EXPECT_EQ(d.month, c.month) << c.stored;
        EXPECT_EQ(d.day, c.day) << c.stored;
        EXPECT_EQ(d.year, c.year) << c.stored;
        EXPECT_EQ(d.year_has_digit, c.year_digit) << c.stored;
    }
}

}  // namespace
}  // namespace krx::test
