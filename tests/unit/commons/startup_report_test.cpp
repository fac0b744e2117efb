// The start-up report as the operator sees it: before the first program when the settings hold
// something they could not use, after the intro when DEFAULT.DAT does, and not at all otherwise.
#include "commons/startup_report.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "drive/headless.hpp"
#include "platform/base/version.hpp"

namespace krx::test {
namespace {

// Twelve values in the order of the lines of DEFAULT.DAT. None of them may give cause for a
// report, because NothingToReportShowsNothing expects the intro at the first wait.
const std::vector<std::string> kDefaults = {"1234567", "555-0100", "P", "1", "1", "Y",
                                            "1200",    "30",       "T", "3", "1", ""};
const std::string kHeading = "Found at start-up (each line says what the system does about it):";

TEST(StartupReport, AMistypedSettingIsShownBeforeTheIntroWhichFollowsAfterAKey) {
    Headless h;
    h.WriteFile("DEFAULT.DAT", DefaultsFile(kDefaults));
    h.settings.LoadText("COMM1 = /dev/ttyUSB0\n");
    h.record_frames = true;
    h.keys.Type("k");
    h.Run(ProgramId::KRX0, "CREDIT");
    ASSERT_FALSE(h.prompts.empty());
    // The report must be the first screen that waits for a key; the intro is checked on the final
    // screen.
    const Screen& report = h.prompts.front();
    EXPECT_EQ(report.Text(2, 1, static_cast<int>(kHeading.size())), kHeading);
    EXPECT_EQ(Trimmed(report.RowText(4)),
              "- krx.conf line 1: \"COMM1\" is not a setting (did you mean COM1?); the line is");
    EXPECT_EQ(Trimmed(report.RowText(5)), "ignored");
    EXPECT_EQ(report.Text(25, 29, 22), "Press any key to go on");
    EXPECT_EQ(h.Text(5, 42, static_cast<int>(std::strlen(kVersion))), kVersion) << "the intro after the key";
    // The ignored line changed nothing: the port keeps its value and does not become /dev/ttyUSB0.
    EXPECT_EQ(h.settings.com[1], "/dev/ttyS0");
}

TEST(StartupReport, NothingToReportShowsNothing) {
    Headless h;
    h.WriteFile("DEFAULT.DAT", DefaultsFile(kDefaults));
    h.record_frames = true;
    h.keys.Type("k");
    h.Run(ProgramId::KRX0, "CREDIT");
    ASSERT_GE(h.prompts.size(), 1u);
    EXPECT_EQ(h.prompts[0].Text(5, 42, static_cast<int>(std::strlen(kVersion))), kVersion)
        << "the first wait is the intro's";
}

// Long problems wrap at blanks; what does not fit is counted on the last row.
TEST(StartupReport, LongAndManyProblemsWrapAndTheRestIsCounted) {
    // Problems are listed in rows 4 to 23. The long one takes rows 4 and 5, since "names" would
    // pass column 80, and problems 1 to 17 take rows 6 to 22. That leaves row 23 for the count of
    // the rest, 30 - 17 = 13.
    Headless h;
    std::vector<std::string> problems;
    problems.push_back(
        "A problem that is long enough to need a second row on the screen, because it names a "
        "folder /srv/krx/requests/of/the/office");
    for (int i = 1; i <= 30; ++i) problems.push_back("problem " + std::to_string(i));
    h.record_frames = true;
    h.keys.Type("k");
    // The report is called directly with a made-up list, so neither the settings nor DEFAULT.DAT
    // has to produce 31 problems.
    h.RunRoutine([&](Program& p) { ShowStartupReport(p.sys, problems); });
    ASSERT_EQ(h.prompts.size(), 1u);
    const Screen& s = h.prompts[0];
    EXPECT_EQ(Trimmed(s.RowText(4)),
              "- A problem that is long enough to need a second row on the screen, because it");
    EXPECT_EQ(Trimmed(s.RowText(5)), "names a folder /srv/krx/requests/of/the/office");
    EXPECT_EQ(Trimmed(s.RowText(6)), "- problem 1");
    EXPECT_EQ(Trimmed(s.RowText(22)), "- problem 17");
    EXPECT_EQ(Trimmed(s.RowText(23)), "- and 13 more");
}

}  // namespace
}  // namespace krx::test
