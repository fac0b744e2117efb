// A stored value the defaults editor would refuse or cannot hold is named with its setting, its
// value and what the editor takes; the first such line of those asked about is the one reported.
#include "commons/defaults_rules.hpp"

#include <gtest/gtest.h>

namespace krx::test {
namespace {

// The office's twelve lines, one of them replaced.
std::vector<std::string> With(size_t line, const std::string& value) {
    std::vector<std::string> lines = {"1234567", "555-0100", "P", "1", "1", "Y",
                                      "1200",    "30",       "T", "3", "1", ""};
    lines[line - 1] = value;
    return lines;
}

const std::vector<size_t> kAll = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

TEST(FirstDefaultsRefusal, NamesTheSettingTheValueAndWhatTheEditorTakes) {
    struct Case {
        size_t line;
        std::string value, message;
    } cases[] = {
        {1, "12345678901", "Member number in DEFAULT.DAT: 11 characters (12345678901); the editor holds 10"},
        {8, "100", "Time-out in DEFAULT.DAT: 3 characters (100); the editor holds 2"},
        {8, "9", "Time-out in DEFAULT.DAT: \"9\"; the editor takes 10 or more"},
        {8, "AB", "Time-out in DEFAULT.DAT: \"AB\"; the editor takes 10 or more"},
        {9, "X", "Dial type in DEFAULT.DAT: \"X\"; the editor takes P or T"},
        {10, "0", "Log-on attempts in DEFAULT.DAT: \"0\"; the editor takes 1 or more"},
        {4, "", "Communications port in DEFAULT.DAT: empty; the editor takes 1 or 2"},
        {4, "3", "Communications port in DEFAULT.DAT: \"3\"; the editor takes 1 or 2"},
        {5, "3", "Printer port in DEFAULT.DAT: \"3\"; the editor takes 0, 1 or 2"},
        // Values read from the file are taken as they are: a lower-case letter breaks the rule.
        {6, "y", "Auto-dial in DEFAULT.DAT: \"y\"; the editor takes Y or N"},
        {7, "19200", "Baud rate in DEFAULT.DAT: 5 characters (19200); the editor holds 4"},
        {11, "10", "Message pause in DEFAULT.DAT: 2 characters (10); the editor holds 1"},
        {12, "F", "Data drive in DEFAULT.DAT: \"F\"; the editor takes one letter from A to E or none"},
        {3, "P\x07", "Access type in DEFAULT.DAT: a control character (code 7)"},
        {1, "123\xe9", "Member number in DEFAULT.DAT: an 8-bit character (code 233)"},
        // A long value is shortened in its middle so the message fits the status row.
        {2, "555-0100 555-0101 555-0102 555-0103 555-0104",
         "Phone number in DEFAULT.DAT: 44 characters (555-01...-0104); the editor holds 25"},
    };
    for (const auto& c : cases) {
        auto refused = FirstDefaultsRefusal(With(c.line, c.value), kAll);
        ASSERT_TRUE(refused) << c.value;
        EXPECT_EQ(refused->line, c.line);
        EXPECT_EQ(refused->Message(), c.message);
        EXPECT_LE(refused->Message().size(), 80u);
    }
}

TEST(FirstDefaultsRefusal, ValuesWithinTheRulesPassWarningsIncluded) {
    // An unusual access type, a non-standard baud rate and a message pause of 0 are warnings only.
    for (auto [line, value] : std::vector<std::pair<size_t, std::string>>{
             {3, "X"}, {3, ""}, {7, "2400"}, {11, "0"}, {1, ""}, {12, "E"}, {8, " 10 "}, {9, "P"}, {5, "0"}})
        EXPECT_FALSE(FirstDefaultsRefusal(With(line, value), kAll)) << line << " " << value;
}

TEST(FirstDefaultsRefusal, OnlyTheLinesAskedAboutInTheirOrder) {
    std::vector<std::string> lines = With(8, "100");
    lines[9] = "0";
    EXPECT_FALSE(FirstDefaultsRefusal(lines, {1, 2, 3}));
    EXPECT_EQ(FirstDefaultsRefusal(lines, {10, 8})->line, 10u);
    EXPECT_EQ(FirstDefaultsRefusal(lines, {8, 10})->line, 8u);
    EXPECT_FALSE(FirstDefaultsRefusal({"1234567", "555"}, {4, 8})) << "lines the file lacks";
}

}  // namespace
}  // namespace krx::test
