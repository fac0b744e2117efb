// The engine's rules as pure functions: laying out a value, the character check, the comma-and-
// period rule of each program, the field check of N and D fields, Insert and Delete.
#include <gtest/gtest.h>

#include "forms/field_checks.hpp"
#include "forms/field_format.hpp"
#include "forms/form_tables.hpp"
#include "forms/value_edits.hpp"

namespace krx {
namespace {

// Checks the rules behind the form engine by calling them directly, without a screen or keys. Each
// test builds field definitions with the helper here, which takes the field's length from its
// picture so the two cannot disagree, and compares results with a table of expected ones. The
// tables follow a value through its life: laid out, checked character by character, shifted by
// Insert and Delete, and checked as a whole. Positions count from 1, and an empty message means
// accepted. The helper's row, column and remaining numbers are fixed, as the expected results here
// do not depend on them.
FieldDef Field(char type, std::string picture, int literals = 0, float minimum = 0, float maximum = 0) {
    int length = static_cast<int>(picture.size());
    return {10, 5, length, type, std::move(picture), minimum, maximum, 0, 7, literals};
}

const std::string kNotNumeric = " Only numeric values can be entered here. Please re-enter. ";
const std::string kDigitOrBlank = " Only numeric values or blanks can be entered here. Please re-enter. ";

// Text that is too long loses its end, and surplus decimals are cut, not rounded: "-12.345" in
// 999.99 gives "-12.34". A value without literals, such as "123456789" in the 999-99-9999 mask,
// does not get them inserted; it is only padded to length. Text that is no number becomes the zero
// form in an N field.
TEST(FormatValue, LaysOutValuesByTypeAndPicture) {
    struct Case {
        FieldDef field;
        std::string value, shown;
    } cases[] = {
        {Field('C', "UUUUU"), "ABCDEFGH", "ABCDE"},
        {Field('C', "UUUUU"), "AB", "AB   "},
        {Field('C', "999-99-9999", 2), "", "   -  -    "},
        // A value that lost its leading blanks is moved right until its literals stand on the
        // picture's; a literal is never written over a character.
        {Field('C', "999-99-9999", 2), "23-45-6789", " 23-45-6789"},
        {Field('C', "999-99-9999", 2), " 23-45-6789", " 23-45-6789"},
        {Field('C', "999-99-9999", 2), "3-45-6789", "  3-45-6789"},
        {Field('C', "999-99-9999", 2), "-  -", "   -  -    "},
        {Field('C', "999-99-9999", 2), "123-4", "123-4 -    "},
        {Field('C', "999-99-9999", 2), "123456789", "123456789  "},
        {Field('C', "99/99/99", 2), "1/02/60", " 1/02/60"},
        {Field('C', "99/99/99", 2), "12/31/60", "12/31/60"},
        {Field('C', "99/99/99", 2), "", "  /  /  "},
        {Field('C', "99/99/99", 2), "  /  /", "  /  /  "},
        {Field('D', "99/99/99", 2), "1/18/85", " 1/18/85"},
        {Field('D', "99/99/99", 2), "010185", "010185  "},
        // Only the first LiteralCount literals are written; LiteralCount 0 writes none.
        {Field('C', "99/99/99", 1), "", "  /     "},
        {Field('C', "99/99/99", 0), "", "        "},
        // M and Y fields never get literals.
        {Field('Y', "-"), "", " "},
        // N fields: the zero form, right alignment on the decimal point, decimals filled with 0.
        {Field('N', "99999"), "", "    0"},
        {Field('N', "99999"), "0", "    0"},
        {Field('N', "99999"), "ABC", "    0"},
        {Field('N', "99999"), "12", "   12"},
        {Field('N', "99999"), "   12", "   12"},
        {Field('N', "99999"), "1234567", "12345"},
        {Field('N', "999.99"), "", "  0.00"},
        {Field('N', "999.99"), "5.5", "  5.50"},
        {Field('N', "999.99"), "  5.50", "  5.50"},
        {Field('N', "999.99"), "-12.345", "-12.34"},
        {Field('N', "999.99"), "7", "  7.00"},
    };
    // Type, picture and raw value go into the failure text because the rows have no names of their
    // own.
    for (const auto& c : cases)
        EXPECT_EQ(FormatValue(c.field, c.value), c.shown)
            << c.field.Type << " " << c.field.Picture << " '" << c.value << "'";
}

TEST(CheckCharacter, AcceptsByTypeAndPictureAndConvertsCase) {
    using O = CharCheck::Outcome;
    const std::string kYesNo = " Only 'Y' or 'N' can be entered here. Please re-enter. ";
    const std::string kSex = " Only 'M' or 'F' can be entered here. Please re-enter. ";
    // pos is where the character would be stored and value is the field's content before that. The
    // content matters for signs in N fields: "-" is refused at position 5 of "   12" but accepted
    // at position 5 of "    0", where no number has been entered yet.
    struct Case {
        FieldDef field;
        std::string value;
        int pos;
        char typed;
        O outcome;
        // For an accepted key this is the character after case conversion, so 'a' under U gives
        // 'A'. A refused key comes back as typed, and a broken picture gives back the picture's
        // own character.
        char stored;
        std::string message;
    } cases[] = {
        {Field('C', "U"), " ", 1, 'a', O::Accepted, 'A', ""},
        {Field('C', "U"), " ", 1, '%', O::Accepted, '%', ""},
        {Field('C', "L"), " ", 1, 'A', O::Accepted, 'a', ""},
        {Field('C', "X"), " ", 1, 'a', O::Accepted, 'a', ""},
        {Field('C', "8"), " ", 1, '7', O::Accepted, '7', ""},
        {Field('C', "8"), " ", 1, ' ', O::Refused, ' ', kNotNumeric},
        {Field('C', "9"), " ", 1, ' ', O::Accepted, ' ', ""},
        {Field('C', "9"), " ", 1, 'x', O::Refused, 'x', kDigitOrBlank},
        {Field('C', "99/99/99", 2), "12/  /  ", 4, ' ', O::Accepted, ' ', ""},
        // "#" in a C field takes a sign even after digits; in an N field only before the number.
        {Field('C', "###"), "12 ", 3, '-', O::Accepted, '-', ""},
        {Field('C', "###"), "12 ", 3, 'x', O::Refused, 'x', kNotNumeric},
        {Field('N', "99999"), "   12", 5, '-', O::Refused, '-', kNotNumeric},
        {Field('N', "99999"), "    0", 5, '-', O::Accepted, '-', ""},
        {Field('N', "99999"), "12345", 1, '+', O::Accepted, '+', ""},
        {Field('N', "99999"), "    0", 5, 'a', O::Refused, 'a', kNotNumeric},
        {Field('D', "99/99/99", 2), "  /  /  ", 1, ' ', O::Accepted, ' ', ""},
        {Field('D', "99/99/99", 2), "  /  /  ", 1, 'a', O::Refused, 'a', kDigitOrBlank},
        {Field('M', "U"), " ", 1, 'm', O::Accepted, 'M', ""},
        {Field('M', "U"), " ", 1, 'f', O::Accepted, 'F', ""},
        {Field('M', "U"), " ", 1, 'x', O::Refused, 'x', kSex},
        {Field('Y', "U"), " ", 1, 'y', O::Accepted, 'Y', ""},
        {Field('Y', "U"), " ", 1, 'n', O::Accepted, 'N', ""},
        {Field('Y', "U"), " ", 1, 'M', O::Refused, 'M', kYesNo},
        // A C field on a literal: the definition is broken; the character found is handed back.
        {Field('C', "U-U"), "   ", 2, 'a', O::BrokenPicture, '-', ""},
    };
    for (const auto& c : cases) {
        CharCheck r = CheckCharacter(c.field, c.value, c.pos, c.typed);
        // Three expectations share one row, and the trace adds the field and the typed key to
        // whichever of them fails.
        SCOPED_TRACE(std::string(1, c.field.Type) + " " + c.field.Picture + " '" + c.typed + "'");
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.ch, c.stored);
        EXPECT_EQ(r.message, c.message);
    }
}

TEST(CheckCommaPeriod, FollowsEachProgramsRule) {
    const std::string kBoth = "Commas and Periods not acceptable to KRX; Re-enter";
    const std::string kPeriod = "Periods not acceptable to KRX; Re-enter";
    // The rule depends on the program and on the field number, so the rows sample both sides of a
    // boundary: in KRX1 a comma passes in field 22 and is refused in field 23. The message depends
    // on what the field allows: where commas are accepted, a refused period is reported with the
    // text that names periods only.
    struct Case {
        const char* program;
        // A reference is enough because the form functions return objects that outlive the table,
        // not temporaries.
        const FormVariant& variant;
        int field;
        char typed;
        std::string message;
    } cases[] = {
        {"KRX1", CreditForm().variant, 1, ',', kBoth},  {"KRX1", CreditForm().variant, 1, '.', kBoth},
        {"KRX1", CreditForm().variant, 14, ',', ""},    {"KRX1", CreditForm().variant, 14, '.', kPeriod},
        {"KRX1", CreditForm().variant, 15, ',', ""},    {"KRX1", CreditForm().variant, 21, '.', kPeriod},
        {"KRX1", CreditForm().variant, 22, ',', ""},    {"KRX1", CreditForm().variant, 23, ',', kBoth},
        {"KRX1", CreditForm().variant, 1, 'A', ""},     {"KRX2", DecodeForm().variant, 1, ',', kBoth},
        {"KRX2", DecodeForm().variant, 15, '.', kBoth}, {"KRX3", SocsecForm().variant, 3, ',', kBoth},
        {"KRX3", SocsecForm().variant, 3, '.', kBoth},  {"KRX5", DefaultsForm().variant, 2, ',', ""},
        {"KRX5", DefaultsForm().variant, 2, '.', ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckCommaPeriod(c.variant, c.field, c.typed), c.message)
            << c.program << " field " << c.field << " '" << c.typed << "'";
}

TEST(CheckField, ChecksNumbersAgainstBothBounds) {
    FieldDef hundred = Field('N', "999.99", 0, -5, 100);
    EXPECT_EQ(CheckField(hundred, "100.00"), "");
    // Two blanks stand before 100 because a bound that is not negative keeps a blank in the sign's
    // place; -5 below has its minus there.
    EXPECT_EQ(CheckField(hundred, "100.01"), " The maximum value allowed in this field is  100");
    EXPECT_EQ(CheckField(hundred, " -5.00"), "");
    EXPECT_EQ(CheckField(hundred, " -5.01"), " The minimum value allowed in this field is -5");
    // Both bounds 0: only a value reading as 0 passes.
    FieldDef none = Field('N', "99999");
    EXPECT_EQ(CheckField(none, "    0"), "");
    EXPECT_EQ(CheckField(none, "    1"), " The maximum value allowed in this field is  0");
    // A bound is met in its own precision.
    EXPECT_EQ(CheckField(Field('N', "9.9", 0, 0.1f, 0.3f), "0.1"), "");
    // The type decides, not the picture: a C field made of 9s has no numeric check at this stage,
    // so letters pass.
    EXPECT_EQ(CheckField(Field('C', "99999"), "ABCDE"), "");
}

TEST(CheckField, ChecksDatesMonthDayAndRangeWithEitherBoundFirst) {
    const std::string kMonth = "Invalid MONTH in date entered. Please re-enter.";
    const std::string kDay = "Invalid DAY in date entered.  Please re-enter.";
    const std::string kRange = "The date should be between 01/01/85 and 12/31/85";
    // For a date, both bounds 0 mean no range check, so 12/31/99 passes. An N field with the same
    // bounds accepts nothing but zero.
    FieldDef any = Field('D', "99/99/99", 2);
    // Bounds are dates written as year, month, day in one number, so 850101 is 01/01/85 and plain
    // numeric order is date order. Six digits fit a float exactly. A leading zero of the year
    // disappears, so 50101 has to be read as 01/01/05.
    FieldDef year85 = Field('D', "99/99/99", 2, 850101, 851231);
    // The same range with its bounds exchanged; it must accept the same dates and still name the
    // earlier one first.
    FieldDef swapped = Field('D', "99/99/99", 2, 851231, 850101);
    struct Case {
        // The last row binds this reference to a temporary. Initialising the aggregate with braces
        // extends the temporary's life to that of the table; a constructor taking the reference
        // would not.
        const FieldDef& field;
        std::string value, message;
    } cases[] = {
        {any, "  /  /  ", ""},
        {any, "02/30/85", ""},
        {any, "12/31/99", ""},
        {any, "13/01/85", kMonth},
        {any, "00/01/85", kMonth},
        {any, " 1/01/85", kMonth},
        {any, "1,/01/85", kMonth},
        {any, "01/00/85", kDay},
        {any, "01/32/85", kDay},
        {any, "01/ 1/85", kDay},
        {any, "01/1 /85", kDay},
        {year85, "12/31/85", ""},
        {year85, "01/01/85", ""},
        {year85, "01/01/86", kRange},
        {year85, "12/31/84", kRange},
        {swapped, "12/31/85", ""},
        {swapped, "01/01/86", kRange},
        {year85, "  /  /  ", ""},
        {Field('D', "99/99/99", 2, 50101, 51231), "01/01/06",
         "The date should be between 01/01/05 and 12/31/05"},
    };
    // Month and day each need two digits, so " 1/01/85" fails, while a date left wholly blank
    // passes even with a range. The day is not compared with the length of the month: 02/30/85
    // passes and 01/32/85 does not.
    for (const auto& c : cases) EXPECT_EQ(CheckField(c.field, c.value), c.message) << c.value;
}

TEST(ValueEdits, InsertAndDeleteKeepLengthAndLiterals) {
    // With its two literals counted, each run between hyphens shifts on its own. Inserting at 5 in
    // "123-45-6789" turns 45 into " 4", drops the 5 and leaves 6789 alone.
    FieldDef ssn = Field('C', "999-99-9999", 2);
    // The same kind of picture with a literal count of 0: the hyphen is treated as ordinary text
    // and moves along with the rest.
    FieldDef plain = Field('C', "UU-UU");
    FieldDef whole = Field('N', "99999");
    // The point splits a number into two parts that shift differently. Inserting at 3 in "123.45"
    // pushes the 1 out on the left and puts a 0 at the cursor, giving "230.45"; inserting at 5
    // pushes the 5 out on the right, giving "123.04". Deleting fills the integer part with a blank
    // from the left and the decimals with a 0 from the right.
    FieldDef money = Field('N', "999.99");
    struct Case {
        const char* what;
        std::string result, expected;
    } cases[] = {
        {"insert before a literal", InsertAt(ssn, "123-45-6789", 5), "123- 4-6789"},
        {"insert in the last run", InsertAt(ssn, "123-45-6789", 8), "123-45- 678"},
        {"delete at 1", DeleteAt(ssn, "123-45-6789", 1), "23 -45-6789"},
        {"delete in the last run", DeleteAt(ssn, "123-45-6789", 9), "123-45-689 "},
        {"insert, no literal count", InsertAt(plain, "AB-CD", 1), " AB-C"},
        {"delete, no literal count", DeleteAt(plain, "AB-CD", 2), "A-CD "},
        {"insert left of the point", InsertAt(money, "123.45", 3), "230.45"},
        {"insert right of the point", InsertAt(money, "123.45", 5), "123.04"},
        {"delete left of the point", DeleteAt(money, "123.45", 2), " 13.45"},
        {"delete right of the point", DeleteAt(money, "123.45", 5), "123.50"},
        {"insert, no decimals", InsertAt(whole, "   12", 5), "  120"},
        {"first key", StoreFirstKey(money, 3, '7'), "  7.00"},
        {"push left", PushLeft(whole, "   12", 5, '3'), "  123"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

}  // namespace
}  // namespace krx
