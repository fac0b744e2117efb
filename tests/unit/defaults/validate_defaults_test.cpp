// The rules of the defaults record: their order, the errors that keep the operator on the form,
// the warnings, and the three seconds every message of the check stays.
#include <gtest/gtest.h>

#include "defaults/defaults_editor.hpp"
#include "drive/headless.hpp"
#include "tests/harness/test_names.hpp"

namespace krx::test {
namespace {

const std::string kPort = "The communications port must be 1, or 2";
const std::string kPrinter = "The printer port must be either 0, 1, or 2";
const std::string kYesNo = "This field must contain either Y or N";
const std::string kTimeout = "This timeout is too small to expect success";
const std::string kDialType = "The auto-dialer is either Pulse (Dial type) or Touch-tone; enter P or T";
const std::string kAttempts = "Surely you wish to make at least ONE attempt to log on";
const std::string kDrive = "The default drive must be a letter from A-E";
const std::string kAccessWarning = "WARNING: Access type usually one of: P, E, I, or Q";
const std::string kBaudWarning = "WARNING: Non-standard baud rate has been selected";
const std::string kPauseWarning = "WARNING: Error messages will flash by very quickly";

// Index 0 is an unused filler, so that values[n] is field n of the form, from 1 to 12. This set
// must pass without error or warning, because a case lists just its differences from it; the drive
// in field 12 is empty, which is a valid value.
DefaultValues Good() {
    return {"", "1234567", "555-0100", "P", "1", "1", "Y", "1200", "30", "T", "3", "1", ""};
}

// The changes are applied to Good() before the check. An error_field of 0 means the record is
// accepted, though it may still warn, and messages holds the texts in the order they must appear.
struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> changes;
    int error_field;
    std::vector<std::string> messages;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// clang-format off
const Case kCases[] = {
    {"all good", {}, 0, {}},
    {"port 3", {{4, "3"}}, 4, {kPort}},
    {"port empty", {{4, ""}}, 4, {kPort}},
    {"printer empty", {{5, ""}}, 5, {kPrinter}},
    {"printer 3", {{5, "3"}}, 5, {kPrinter}},
    {"printer 0 is the screen", {{5, "0"}}, 0, {}},
    {"auto-dial empty", {{6, ""}}, 6, {kYesNo}},
    {"auto-dial in lower case from the file", {{6, "y"}}, 6, {kYesNo}},
    {"time-out 9", {{8, "9"}}, 8, {kTimeout}},
    {"time-out 10", {{8, "10"}}, 0, {}},
    {"time-out of letters reads as 0", {{8, "AB"}}, 8, {kTimeout}},
    {"dial type empty", {{9, ""}}, 9, {kDialType}},
    {"dial type X", {{9, "X"}}, 9, {kDialType}},
    {"no attempts", {{10, "0"}}, 10, {kAttempts}},
    {"drive empty", {{12, ""}}, 0, {}},
    {"drive E", {{12, "E"}}, 0, {}},
    {"drive F", {{12, "F"}}, 12, {kDrive}},
    {"drive of two letters", {{12, "AB"}}, 12, {kDrive}},
    {"drive in lower case", {{12, "c"}}, 12, {kDrive}},
    {"only the first error is shown, no warnings", {{4, "3"}, {5, "9"}, {7, "2400"}}, 4, {kPort}},
    {"later rules wait for earlier ones", {{9, "X"}, {12, "Z"}}, 9, {kDialType}},
    {"access type X warns", {{3, "X"}}, 0, {kAccessWarning}},
    {"access type empty warns", {{3, ""}}, 0, {kAccessWarning}},
    {"baud 2400 warns", {{7, "2400"}}, 0, {kBaudWarning}},
    {"baud 300 is standard", {{7, "300"}}, 0, {}},
    {"pause 0 warns", {{11, "0"}}, 0, {kPauseWarning}},
    {"warnings in field order", {{11, ""}, {7, "9600"}, {3, "Z"}}, 0, {kAccessWarning, kBaudWarning, kPauseWarning}},
};
// clang-format on

class ValidateDefaultsRules : public ::testing::TestWithParam<Case> {};

// The recorded frames are turned into a list of the texts seen in row 25, and both the texts and
// their start times are compared. For "warnings in field order" the three warnings start at 0, 3
// and 6 seconds and the clock ends at 9; for "only the first error is shown" there is a single
// text at 0 and the clock ends at 3.
TEST_P(ValidateDefaultsRules, ShowTheirMessagesForThreeSecondsEach) {
    const Case& c = GetParam();
    Headless h;
    h.record_frames = true;
    // Seven differs from the three seconds expected below, so a check that timed its messages by
    // the old PAUSE would fail here.
    h.G.PAUSE = "7";
    DefaultValues values = Good();
    for (const auto& [k, v] : c.changes) values[k] = v;
    DefaultsEditor editor(h.sys, h.G);
    // Starts at 0 because 0 is also the expected result when no rule fails.
    int error_field = 0;
    editor.ValidateDefaults(values, error_field);

    EXPECT_EQ(error_field, c.error_field);
    std::vector<std::string> shown;
    for (const auto& [t, s] : h.frames) {
        std::string row = Trimmed(s.RowText(25));
        // Frames with an empty message row are skipped. A text that shows up in two frames would
        // be added twice and fail the comparison with c.messages.
        if (!row.empty()) {
            shown.push_back(row);
            // The size already counts the text just added, hence the minus one: the first message
            // is due at 0.
            EXPECT_DOUBLE_EQ(t, 3.0 * static_cast<double>(shown.size() - 1)) << row;
        }
    }
    EXPECT_EQ(shown, c.messages);
    // A record without messages must use no time at all.
    EXPECT_DOUBLE_EQ(h.clock.Now(), 3.0 * static_cast<double>(c.messages.size()));
    EXPECT_EQ(h.Row(25), std::string(80, ' '));
    // Afterwards messages stay as long as the new field 11 says.
    EXPECT_EQ(h.G.PAUSE, values[11]);
}

INSTANTIATE_TEST_SUITE_P(Rules, ValidateDefaultsRules, ::testing::ValuesIn(kCases), ByName());

}  // namespace
}  // namespace krx::test
