// The start-up report's sentences on the settings that lead to files and folders: a printer file or
// a drive folder where no folder is, a printer device that is not attached, and a purpose asked for
// that no ledger records; a setup where each of them is there says nothing.
#include "platform/files/setting_checks.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "drive/headless.hpp"
#include "platform/base/fit_text.hpp"

namespace krx::test {
namespace {

TEST(FileSettingChecks, EachSettingThatLeadsNowhereIsNamedWithItsPathAndReason) {
    Headless h;  // for its folder
    std::filesystem::create_directory(h.Path("out"));
    h.WriteFile("notes.txt", "the office's notes\n");
    auto here = [&](std::string text) {
        for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1))
            text.replace(at, 1, h.dir);
        return text;
    };
    const std::string long_folder = "/" + std::string(90, 'x');
    struct Case {
        const char* key;
        std::string value;    // @ is the folder of the test
        std::string problem;  // "" for none
    } cases[] = {
        {"LPT1", "@/gone/LPT1.TXT",
         "LPT1 is @/gone/LPT1.TXT: its folder @/gone does not exist, so nothing can be printed on LPT1"},
        {"LPT2", "@/notes.txt/LPT2.TXT",
         "LPT2 is @/notes.txt/LPT2.TXT: its folder @/notes.txt is not a folder, so nothing can be printed on "
         "LPT2"},
        {"LPT3", "/dev/krx-no-such-printer",
         "LPT3 is /dev/krx-no-such-printer: there is no such device, so nothing can be printed on LPT3 until "
         "there is"},
        // Paths too long for a row of the report are shortened in their middle.
        {"LPT4", long_folder + "/LPT4.TXT",
         "LPT4 is " + ShortenMiddle(long_folder + "/LPT4.TXT", 72) + ": its folder " +
             ShortenMiddle(long_folder, 72) + " does not exist, so nothing can be printed on LPT4"},
        {"B", "@/gone",
         "The B setting names @/gone, which does not exist; the request files cannot be read or saved on "
         "drive B"},
        {"C", "@/notes.txt",
         "The C setting names @/notes.txt, which is not a folder; the request files cannot be read or saved "
         "on drive C"},
        // What is there, or is not a file the port creates, says nothing.
        {"LPT1", "@/out/LPT1.TXT", ""},
        {"LPT1", "@/notes.txt", ""},
        {"LPT1", "LPT1.TXT", ""},
        {"LPT1", "/dev/null", ""},
        {"LPT1", "|lp -d office", ""},
        {"LPT1", "", ""},
        {"B", "@/out", ""},
        {"B", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value);
        Settings settings;
        ASSERT_EQ(settings.Set(c.key, here(c.value)), "");
        std::vector<std::string> problems = FileSettingProblems(settings);
        EXPECT_EQ(problems, c.problem.empty() ? std::vector<std::string>{} : std::vector{here(c.problem)});
    }
}

TEST(FileSettingChecks, APurposeAskedForIsNamedWhenNoLedgerRecordsIt) {
    struct Case {
        std::string purpose, ledger;
        bool reported;
    } cases[] = {
        {"ask", "", true},
        {"ASK", "", true},
        {"ask", "LEDGER.CSV", false},
        {"off", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.purpose + " " + c.ledger);
        Settings settings;
        settings.Set("PURPOSE", c.purpose);
        settings.Set("LEDGER", c.ledger);
        std::vector<std::string> expected;
        if (c.reported)
            expected.push_back(
                "PURPOSE = ask, but LEDGER is empty: the permissible purpose asked for on the access form is "
                "recorded nowhere");
        EXPECT_EQ(FileSettingProblems(settings), expected);
    }
}

TEST(FileSettingChecks, TheBuiltInSettingsSayNothing) {
    EXPECT_EQ(FileSettingProblems(Settings{}), std::vector<std::string>{});
}

}  // namespace
}  // namespace krx::test
