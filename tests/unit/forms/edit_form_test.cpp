// Keystroke editing on a form with every kind of field: one table of key sequences and what the
// operator sees afterwards.
#include <gtest/gtest.h>

#include "tests/harness/test_names.hpp"
#include "tests/unit/forms/form_fixture.hpp"
#include "tests/unit/forms/test_form.hpp"

namespace krx::test {
namespace {

// Drives the form engine with scripted keys, one table row per behaviour, and compares the state
// left behind. A row's keys are queued first; its start field and values are then set on a fresh
// engine just before EditForm. The pass ends either through a key that finishes it or because the
// script runs out, and both ends are expected results. Values, screen, cursor, message and ending
// key are checked against the row. A separate test covers the bell, which the table does not look
// at.
const std::string kNotNumeric = " Only numeric values can be entered here. Please re-enter. ";
const std::string kSexMessage = " Only 'M' or 'F' can be entered here. Please re-enter. ";
const std::string kYesMessage = " Only 'Y' or 'N' can be entered here. Please re-enter. ";
const std::string kMonth = "Invalid MONTH in date entered. Please re-enter.";
const std::string kRange = "The date should be between 01/01/85 and 12/31/85";

// Each text is split into one key per character; extended keys stay whole.
std::vector<std::string> K(std::initializer_list<std::string> parts) {
    std::vector<std::string> keys;
    for (const auto& p : parts) {
        // A leading NUL byte marks an extended key, which must reach the engine as one piece. The
        // test for empty has to come first: an empty std::string also reads as NUL at index 0 and
        // would otherwise be queued as a key without content.
        if (!p.empty() && p[0] == '\0') {
            keys.push_back(p);
            continue;
        }
        // "ab" becomes the two keys "a" and "b". The fixture gives each entry its own second, so
        // the split also decides how the keys are timed.
        for (char c : p) keys.emplace_back(1, c);
    }
    return keys;
}

struct KeyCase {
    const char* name;
    int start;                                        // StartField
    // The values go in raw and the pass lays them out: "12" in the five-wide number field comes
    // back as "   12".
    std::vector<std::pair<int, std::string>> values;  // FieldValues before the pass
    std::vector<std::string> keys;
    // This need not be the field the cursor ends in. Typing "abcde" fills kText and moves on, so
    // that row looks at kText while the current field is kSsn.
    int field;            // the field looked at afterwards
    std::string value;    // its value, as handed back and as shown
    int current;          // CurrentField afterwards
    // Counted from 1 with the literals included. After "123" in the mask "   -  -    " the cursor
    // is at 5, because position 4 holds the hyphen.
    int pos;              // cursor position in that field
    // An empty text also claims that no error tone sounded, so a row whose keys provoke a refusal
    // has to name its message.
    std::string message;  // the refusal shown on the way ("" none)
    // It comes last with a default, so rows that end still editing leave it out. In the row with
    // F5 and a bad date, the final check moves the cursor to kDate, "01" corrects the month and
    // ESC finishes, yet the value expected is 5, the key that first asked to end.
    int fkey = 0;         // the pass ended with this FunctionKey (0: still editing)
};

// GoogleTest finds this overload by argument lookup and prints the row's name on a failure;
// without it the struct would be dumped as raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

using key::kDelete, key::kDown, key::kEnd, key::kHome, key::kInsert, key::kLeft, key::kRight, key::kUp;
const std::string kBs = key::kBackspace, kEnter = key::kEnter, kEsc = key::kEsc;

// clang-format off
const KeyCase kCases[] = {
    {"a value longer than its field is cut", kText, {{kText, "ABCDEFGH"}}, {}, kText, "ABCDE", kText, 1, ""},
    {"letters become capitals, the cursor advances", kText, {}, K({"ab"}), kText, "AB   ", kText, 3, ""},
    {"typing the last position moves on", kText, {}, K({"abcde"}), kText, "ABCDE", kSsn, 1, ""},
    {"nine digits fill the mask and move on", kSsn, {}, K({"123456789"}), kSsn, "123-45-6789", kWhole, 5, ""},
    {"the cursor never rests on a literal", kSsn, {}, K({"123"}), kSsn, "123-  -    ", kSsn, 5, ""},
    {"Insert before a literal loses the character before it", kSsn, {{kSsn, "123-45-6789"}},
     K({kRight, kRight, kRight, kInsert}), kSsn, "123- 4-6789", kSsn, 5, ""},
    {"Delete closes up to the next literal", kSsn, {{kSsn, "123-45-6789"}}, K({kDelete}), kSsn, "23 -45-6789",
     kSsn, 1, ""},
    {"Insert without a literal count shifts the literals too", kLoose, {{kLoose, "AB-CD"}}, K({kInsert}), kLoose,
     " AB-C", kLoose, 1, ""},
    {"Delete without a literal count shifts the literals too", kLoose, {{kLoose, "AB-CD"}}, K({kDelete}), kLoose,
     "B-CD ", kLoose, 1, ""},
    {"End stops left of a closing literal", kBracketed, {}, K({kEnd}), kBracketed, "(   )", kBracketed, 4, ""},
    {"Home stops right of an opening literal", kBracketed, {}, K({kEnd, kHome}), kBracketed, "(   )", kBracketed,
     2, ""},
    {"Backspace moves left without erasing", kText, {{kText, "ABCDE"}}, K({kEnd, kBs}), kText, "ABCDE", kText, 4,
     ""},
    {"Backspace at the first position goes back a field", kSsn, {}, K({kBs}), kSsn, "   -  -    ", kText, 1, ""},
    {"Left in field 1 wraps to the last field", kText, {}, K({kLeft}), kText, "     ", kBracketed, 2, ""},
    {"Up in field 1 wraps to the last field", kText, {}, K({kUp}), kText, "     ", kBracketed, 2, ""},
    {"Down in the last field wraps to field 1", kBracketed, {}, K({kDown}), kBracketed, "(   )", kText, 1, ""},
    {"Enter goes to the next field", kText, {}, K({kEnter}), kText, "     ", kSsn, 1, ""},
    {"calculator entry: 12 then 3 gives 123", kWhole, {}, K({"123"}), kWhole, "  123", kWhole, 5, ""},
    {"the first key clears the old number", kWhole, {{kWhole, "12"}}, K({"7"}), kWhole, "    7", kWhole, 5, ""},
    {"a full integer part leaves the field through its check", kWhole, {}, K({"12345"}), kWhole, "12345", kWhole, 5,
     " The maximum value allowed in this field is  500"},
    {"below the minimum", kMoney, {}, K({"-11", kEnter}), kMoney, "-11.00", kMoney, 3,
     " The minimum value allowed in this field is -10"},
    {"a period moves to the decimals, which overwrite", kMoney, {}, K({"5.25"}), kMoney, "  5.25", kDate, 1, ""},
    {"a period alone", kMoney, {}, K({"."}), kMoney, "  0.00", kMoney, 5, ""},
    {"a sign before the number", kMoney, {}, K({"-5"}), kMoney, " -5.00", kMoney, 3, ""},
    {"a sign after digits is refused", kWhole, {}, K({"12-"}), kWhole, "   12", kWhole, 5, kNotNumeric},
    {"Left in a number stops at a blank", kWhole, {{kWhole, "12"}}, K({kLeft, kLeft, kLeft}), kWhole, "   12",
     kWhole, 3, ""},
    {"Home does nothing in a number", kWhole, {{kWhole, "12"}}, K({kHome}), kWhole, "   12", kWhole, 5, ""},
    {"Insert left of the point takes a 0 in at the cursor", kMoney, {{kMoney, "123.45"}}, K({kInsert}), kMoney,
     "230.45", kMoney, 3, ""},
    {"Delete right of the point takes a 0 in at the end", kMoney, {{kMoney, "123.45"}}, K({kRight, kDelete}),
     kMoney, "123.50", kMoney, 5, ""},
    {"Delete in calculator mode stays on the last integer position", kWhole, {{kWhole, "12345"}}, K({kDelete}),
     kWhole, " 1234", kWhole, 5, ""},
    {"M field: f is taken as F", kSex, {}, K({"f"}), kSex, "F", kYes, 1, ""},
    {"M field refuses other letters", kSex, {}, K({"x"}), kSex, " ", kSex, 1, kSexMessage},
    {"after a refusal the next key counts as usual", kSex, {}, K({"x", "m"}), kSex, "M", kYes, 1, kSexMessage},
    {"Y field: y is taken as Y", kYes, {}, K({"y"}), kYes, "Y", kSigned, 1, ""},
    {"Y field refuses other letters", kYes, {}, K({"q"}), kYes, " ", kYes, 1, kYesMessage},
    {"date: an invalid month keeps the operator in the field", kDate, {}, K({"130185"}), kDate, "13/01/85", kDate,
     1, kMonth},
    {"date: 02/30/85 passes", kDate, {}, K({"023085"}), kDate, "02/30/85", kSex, 1, ""},
    {"date: the range names the earlier bound first", kDate, {}, K({"010186"}), kDate, "01/01/86", kDate, 1,
     kRange},
    {"date: no date passes", kDate, {}, K({kDown}), kDate, "  /  /  ", kSex, 1, ""},
    {"# in a C field takes a sign after a character", kSigned, {}, K({"a-"}), kSigned, "a-  ", kSigned, 3, ""},
    {"8 refuses a blank", kSigned, {}, K({"a1 "}), kSigned, "a1  ", kSigned, 3, kNotNumeric},
    {"control characters and other extended keys do nothing", kText, {{kText, "ABCDE"}},
     K({"\t\x01\x7f", key::Ext(73), key::Ext(15), key::Ext(119)}), kText, "ABCDE", kText, 1, ""},
    {"Alt and a letter types nothing and ends nothing", kText, {{kText, "ABCDE"}},
     K({key::Alt('x'), key::Alt('1'), "q"}), kText, "QBCDE", kText, 2, ""},
    {"a function key ends the pass", kText, {}, K({"ab", key::F(3)}), kText, "AB   ", kText, 3, "", 3},
    {"ESC ends the pass", kSsn, {}, K({"12", kEsc}), kSsn, "12 -  -    ", kSsn, 3, "", 11},
    {"a function key skips the field check, the final check does not", kDate, {{kDate, "13/01/85"}},
     K({key::F(5)}), kDate, "13/01/85", kDate, 1, kMonth},
    {"the final check resumes in the failing field; the ending key is kept", kText, {{kDate, "13/01/85"}},
     K({key::F(5), "01", kEsc}), kDate, "01/01/85", kDate, 4, kMonth, 5},
};
// clang-format on

class EditFormKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(EditFormKeys, LeavesTheFieldAsTheOperatorSeesIt) {
    const KeyCase& c = GetParam();
    FormFixture fx(TestForm());
    // The whole script must be queued before the pass, since nothing can add keys while EditForm
    // runs. Once it is used up, the fixture catches ScriptEnded and records the state at that
    // moment.
    fx.Keys(c.keys);
    PassResult r = fx.Pass([&](FormEngine& e) {
        // fx.program is null until Run has built the engine, so StartField can only be set inside
        // this callback.
        fx.program->StartField = c.start;
        for (const auto& [k, v] : c.values) e.FieldValues[k] = v;
    });

    EXPECT_EQ(r.values[c.field], c.value);
    // The engine's table and the screen are compared separately, so a value changed without being
    // repainted fails here.
    EXPECT_EQ(fx.Shows(c.field), c.value);
    EXPECT_EQ(r.current_field, c.current);
    // CursorPos works from the column alone. Without the row check, a cursor in the right column
    // of another field would pass.
    EXPECT_EQ(fx.h.screen().cursor.row, fx.form.field(c.current).Row);
    EXPECT_EQ(fx.CursorPos(c.current), c.pos);
    EXPECT_TRUE(fx.h.screen().cursor.shown);
    if (c.message.empty()) {
        EXPECT_EQ(fx.h.display.tones, 0);
    } else {
        // The message may be gone by the end: the row that types x and then m finishes in kYes and
        // still expects the refusal to have been seen.
        EXPECT_TRUE(fx.h.Shown(c.message)) << "not shown: " << c.message;
    }
    // Both directions count: a row with fkey 0 fails if the pass returns, and a row with a key
    // fails if the script runs out first.
    EXPECT_EQ(r.returned, c.fkey != 0);
    // A pass cut off by the end of the script has no ending key, so FunctionKey is compared only
    // where one is expected.
    if (c.fkey != 0) {
        EXPECT_EQ(r.function_key, c.fkey);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EditFormKeys, ::testing::ValuesIn(kCases), ByName());

TEST(EditForm, AnAltKeyIsRefusedWithTheBell) {
    FormFixture fx(TestForm());
    // ESC closes the script so that the pass returns. The two keys before it separate the bell
    // from silence: both type nothing, but only the Alt key may ring.
    fx.Keys(K({key::Alt('x'), key::Ext(73), kEsc}));
    PassResult r = fx.Pass([](FormEngine&) {});
    EXPECT_EQ(fx.h.display.bells, 1) << "PgUp, which no form uses either, stays silent";
    EXPECT_EQ(fx.h.display.tones, 0) << "no error message";
    EXPECT_EQ(r.function_key, FormEngine::kNoFunctionKey);
}

}  // namespace
}  // namespace krx::test
