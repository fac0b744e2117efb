/*
 * Shows small help texts in a headless terminal and checks what the operator sees at the key
 * waits: page layout, page breaks, colour markers and the places searched for HELP.DAT. The helper
 * writes the file, queues the keys, runs ShowHelp and hands back the screens captured at the
 * waits, so a test can count pages and compare text or attributes by row and column. The tests
 * about a missing file set up their own Headless, because the helper writes HELP.DAT on each call.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "drive/headless.hpp"

namespace krx::test {
namespace {

std::string Lines(int n, const std::string& prefix = "line ") {
    std::string out;
    for (int i = 1; i <= n; ++i) out += prefix + std::to_string(i) + "\r\n";
    return out;
}

struct Viewed {
    std::vector<Screen> prompts;  // the screen each time the viewer waited for a key
    double end_time = 0;
};

// Runs the viewer on a HELP.DAT, answering every key wait with the given keys.
Viewed View(const std::string& help, const std::string& keys) {
    Headless h;
    h.WriteFile("HELP.DAT", help);
    for (char c : keys) h.keys.Type(std::string(1, c));
    h.record_frames = true;
    Viewed v;
    // A run cut short by ScriptEnded still counts: the prompts recorded up to then are returned.
    try {
        h.RunRoutine([](Program& p) { p.ShowHelp(); });
    } catch (const ScriptEnded&) {
    }
    v.prompts = h.prompts;
    return v;
}

const std::string kMore = "Press ESC to stop; any other key for more";
const std::string kDone = "Press any key when done";

TEST(ShowHelp, EmptyFileShowsFrameAndAtOnceTheDonePrompt) {
    auto v = View("", "k");
    ASSERT_EQ(v.prompts.size(), 1u);
    EXPECT_EQ(v.prompts[0].Text(3, 33, 15), "* HELP SCREEN *");
    EXPECT_EQ(v.prompts[0].Text(25, 28, 23), kDone);
}

// Help text fills rows 4 to 24, which is 21 lines, so this is the largest text that needs no
// second page.
TEST(ShowHelp, TwentyOneLinesFillOnePageWithoutPagePrompt) {
    auto v = View(Lines(21), "k");
    ASSERT_EQ(v.prompts.size(), 1u);
    EXPECT_EQ(v.prompts[0].Text(4, 1, 6), "line 1");
    EXPECT_EQ(v.prompts[0].Text(24, 1, 7), "line 21");
    EXPECT_EQ(v.prompts[0].Text(25, 28, 23), kDone);
}

TEST(ShowHelp, TwentySecondLineStartsTheNextPage) {
    auto v = View(Lines(22), "kk");
    ASSERT_EQ(v.prompts.size(), 2u);
    EXPECT_EQ(v.prompts[0].Text(25, 20, 41), kMore);
    EXPECT_EQ(v.prompts[1].Text(4, 1, 7), "line 22");
    EXPECT_EQ(v.prompts[1].Text(5, 1, 7), std::string(7, ' '));
    EXPECT_EQ(v.prompts[1].Text(25, 28, 23), kDone);
}

TEST(ShowHelp, CaretLineBreaksThePageAndIsNotShown) {
    auto v = View("^\r\nsecond page\r\n", "kk");
    ASSERT_EQ(v.prompts.size(), 2u);
    EXPECT_EQ(v.prompts[0].Text(4, 1, 10), std::string(10, ' '));
    EXPECT_EQ(v.prompts[0].Text(25, 20, 41), kMore);
    EXPECT_EQ(v.prompts[1].Text(4, 1, 11), "second page");
}

TEST(ShowHelp, EscAtPagePromptStopsWithoutDonePrompt) {
    auto v = View(Lines(30), "\x1b");
    ASSERT_EQ(v.prompts.size(), 1u);
}

TEST(ShowHelp, MarkersSwitchColoursAndApostropheQuotesThem) {
    auto v = View("|Name\\ value\r\nA|'B\r\nstill normal\r\n|rev\r\ncarried\r\n", "k");
    ASSERT_EQ(v.prompts.size(), 1u);
    const Screen& s = v.prompts[0];
    EXPECT_EQ(s.Text(4, 1, 10), "Name value");
    EXPECT_EQ(s.RowAttrs(4).substr(0, 10), "RRRR......");
    EXPECT_EQ(s.Text(5, 1, 4), "A|'B");
    EXPECT_EQ(s.RowAttrs(5).substr(0, 4), "....");
    EXPECT_EQ(s.RowAttrs(6).substr(0, 12), "............");
    // A colour switched on stays for the following lines.
    EXPECT_EQ(s.RowAttrs(8).substr(0, 7), "RRRRRRR");
}

// Neither the working directory nor the installed files have HELP.DAT: the viewer says where it
// looked, and returns after a key.
TEST(ShowHelp, MissingFileSaysWhereItLookedAndReturnsAfterAKey) {
    Headless h;
    // A new Headless already has a HELP.DAT, as the last test relies on, so it must be removed
    // first.
    std::filesystem::remove(h.Path("HELP.DAT"));
    h.record_frames = true;
    h.keys.Type("k");
    EXPECT_EQ(h.RunRoutine([](Program& p) { p.ShowHelp(); }), std::nullopt);
    EXPECT_EQ(h.keys.left(), 0u);
    ASSERT_EQ(h.prompts.size(), 1u);
    const Screen& s = h.prompts[0];
    EXPECT_EQ(s.Text(3, 33, 15), "* HELP SCREEN *");
    EXPECT_EQ(Trimmed(s.RowText(4)),
              "Looked for HELP.DAT in the working directory and with the installed files:");
    EXPECT_EQ(Trimmed(s.RowText(6)), h.Path("HELP.DAT"));
    EXPECT_EQ(Trimmed(s.RowText(7)), h.settings.share + "/HELP.DAT");
    EXPECT_EQ(Trimmed(s.RowText(25)), "The help text HELP.DAT cannot be found");
}

// Without HELP.DAT in the working directory the installed one is shown.
TEST(ShowHelp, TheInstalledTextStandsInForAMissingOne) {
    Headless h;
    std::filesystem::remove(h.Path("HELP.DAT"));
    // The installed folder is moved inside the test's own directory, where the next line puts the
    // text.
    h.settings.share = h.Path("installed");
    h.WriteFile("installed/HELP.DAT", "|INSTALLED HELP\\\r\n");
    h.record_frames = true;
    h.keys.Type("k");
    h.RunRoutine([](Program& p) { p.ShowHelp(); });
    ASSERT_EQ(h.prompts.size(), 1u);
    EXPECT_EQ(h.prompts[0].Text(4, 1, 14), "INSTALLED HELP");
    EXPECT_EQ(h.prompts[0].RowAttrs(4).substr(0, 15), "RRRRRRRRRRRRRR.");
}

TEST(ShowHelp, ShippedHelpTextLinesFitTheScreenWidth) {
    // The raw line is measured, so colour markers count towards the 80.
    for (auto& l : SplitLines(*Headless().ReadFile("HELP.DAT"))) EXPECT_LE(l.size(), 80u) << l;
}

}  // namespace
}  // namespace krx::test
