/*
 * Checks the shared screen routines one at a time: title bar, framed screen, timed message, blank
 * trimming, delay and the wait notice. The tests run a routine through RunRoutine on a headless
 * terminal and then compare text, attributes, cursor and clock with exact values; only Trim is
 * called directly. Time is read from the terminal's own clock, so pauses can be checked to the
 * second.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "drive/headless.hpp"

namespace krx::test {
namespace {

// The length matters: with its four leading blanks the title is 63 columns, and the column numbers
// in the tests below build on that.
const std::string kShortTitle = "    KRX DIRECT ACCESS TERMINAL SOFTWARE BY FERN/GATE SYSTEMWARE";

TEST(ShowTitle, ReverseTitleThenScreenNumberInNormal) {
    Headless h;
    // The text before "~" becomes the screen number, and the name after "S=" is the stored screen
    // to paint, here MAINMEN.SCR.
    h.RunRoutine([](Program& p) { p.ShowTitle("0~X:S=MAINMEN/"); });
    EXPECT_EQ(h.Text(1, 1, 79), kShortTitle + std::string(8, ' ') + "SCREEN 0");
    // The 63 title columns and 8 blanks make the 71 reversed ones; "SCREEN 0" and column 80 are
    // the 9 normal ones.
    EXPECT_EQ(h.screen().RowAttrs(1), std::string(71, 'R') + std::string(9, '.'));
    EXPECT_FALSE(h.screen().cursor.shown);
    EXPECT_EQ(h.screen().cursor.row, 2);
    // The facility painted the stored menu below the title bar.
    EXPECT_NE(h.Row(21).find("Enter your selection:"), std::string::npos);
}

// A stored screen that is not there: the title bar as always, and below it which file was wanted
// and every folder looked in, where the painted screen would have been; the program goes on.
TEST(ShowTitle, AMissingStoredScreenIsNamedWithTheFoldersLookedIn) {
    Headless h;
    // The test creates neither folder, so the search fails in both and they are listed in the
    // order given here.
    h.facility = ScreenFacility({h.Path("screens"), h.Path("installed/screens")});
    h.facility.SetMode("DTEC");
    h.RunRoutine([](Program& p) {
        p.ShowTitle("0~X:S=MAINMEN/");
        // Printing after ShowTitle proves that it returned to its caller.
        p.con.PrintAt(21, 47, "1");
    });
    EXPECT_EQ(h.Text(1, 72, 8), "SCREEN 0");
    EXPECT_EQ(Trimmed(h.Row(2)), "The stored screen MAINMEN.SCR cannot be found; looked in:");
    EXPECT_EQ(Trimmed(h.Row(3)), h.Path("screens"));
    EXPECT_EQ(Trimmed(h.Row(4)), h.Path("installed/screens"));
    EXPECT_EQ(h.AttrAt(2, 1), kNormal);
    EXPECT_EQ(h.Text(21, 47, 1), "1");
}

// A screen file that is there but cannot be read says so too; a FIFO under its name does not hold
// up the program.
TEST(ShowTitle, AnUnreadableStoredScreenSaysWhy) {
    for (const char* kind : {"directory", "FIFO"}) {
        Headless h;
        if (std::string(kind) == "FIFO") {
            // mkfifo does not create parent folders, so writing this file first makes the screens
            // folder.
            h.WriteFile("screens/.keep", "");
            ASSERT_EQ(::mkfifo(h.Path("screens/INTRO.SCR").c_str(), 0600), 0);
        } else {
            h.WriteFile("screens/INTRO.SCR/.keep", "");  // a folder where the file should be
        }
        h.facility = ScreenFacility({h.Path("screens")});
        h.RunRoutine([](Program& p) { p.ShowTitle(" ~X:S=INTRO/"); });
        EXPECT_EQ(Trimmed(h.Row(3)), h.Path("screens"));
        EXPECT_EQ(Trimmed(h.Row(4)), h.Path("screens/INTRO.SCR") + " is a " + kind + ", not a file");
    }
}

TEST(ShowFrame, NumberEndsInColumn80AndTitleIsCentred) {
    Headless h;
    h.RunRoutine([](Program& p) { p.ShowFrame("HELP SCREEN", 10); });
    EXPECT_EQ(h.Text(1, 1, 63), kShortTitle);
    // Two-digit numbers start in column 71 and one-digit numbers in column 72, so both end in
    // column 80.
    EXPECT_EQ(h.Text(1, 71, 10), "SCREEN  10");
    EXPECT_EQ(h.AttrAt(1, 64), kReverse);
    EXPECT_EQ(h.AttrAt(1, 71), kNormal);
    EXPECT_EQ(h.Row(2), std::string(80, static_cast<char>(205)));
    // With its stars the title is 15 wide; (80 - 15) / 2 leaves 32 whole columns before it, so it
    // starts in column 33.
    EXPECT_EQ(h.Text(3, 33, 15), "* HELP SCREEN *");
    EXPECT_EQ(h.AttrAt(3, 33), kReverse);
    EXPECT_EQ(h.Text(25, 20, 45), "Press ESCAPE when done; F10 To Return to Menu");

    Headless one;
    one.RunRoutine([](Program& p) { p.ShowFrame("CREDIT REPORT INFORMATION", 3); });
    EXPECT_EQ(one.Text(1, 72, 9), "SCREEN  3");
}

TEST(ShowMessage, CentredBeepsStaysForThePauseThenErased) {
    Headless h;
    h.G.PAUSE = "2";
    h.record_frames = true;
    h.RunRoutine([](Program& p) {
        // The cursor is put somewhere known, so the end of the test can tell that ShowMessage
        // restored it.
        p.con.Locate(7, 9);
        p.ShowMessage("Must be Y or N answer");
    });
    ASSERT_FALSE(h.frames.empty());
    // The last recorded frame still shows the message, while the final screen has row 25 erased.
    const Screen& during = h.frames.back().second;
    EXPECT_EQ(during.Text(25, 30, 21), "Must be Y or N answer");
    EXPECT_EQ(during.At(25, 29).ch, ' ');
    EXPECT_DOUBLE_EQ(h.clock.Now(), 2.0);
    EXPECT_EQ(h.display.bells, 1);
    EXPECT_EQ(h.Row(25), std::string(80, ' '));
    EXPECT_EQ(h.screen().cursor.row, 7);
    EXPECT_EQ(h.screen().cursor.col, 9);
}

TEST(ShowMessage, EmptyOrNonNumericPauseClearsAtOnce) {
    for (const char* pause : {"", "X"}) {
        Headless h;
        h.G.PAUSE = pause;
        h.RunRoutine([](Program& p) { p.ShowMessage("Hello"); });
        EXPECT_DOUBLE_EQ(h.clock.Now(), 0.0) << pause;
        EXPECT_EQ(h.Row(25), std::string(80, ' '));
    }
}

TEST(ShowMessage, KeysTypedDuringThePauseStayInTheBuffer) {
    Headless h;
    h.G.PAUSE = "2";
    // The key arrives at second 1, halfway through the pause of 2 seconds, and must still be there
    // for Inkey afterwards.
    h.keys.At(1.0).Type("x");
    std::string after;
    h.RunRoutine([&](Program& p) {
        p.ShowMessage("Wait");
        after = p.sys.keys.Inkey();
    });
    EXPECT_EQ(after, "x");
}

TEST(Trim, BlanksOnlyAtBothEnds) {
    struct Case {
        // Only blanks are trimmed, so the tabs in the fourth case stay.
        std::string in, out;
    } cases[] = {{"  AB C  ", "AB C"}, {"    ", ""}, {"", ""}, {"\tA\t", "\tA\t"}, {" A", "A"}};
    for (auto& c : cases) {
        std::string s = c.in;
        Trim(s);
        EXPECT_EQ(s, c.out) << "[" << c.in << "]";
    }
}

TEST(Delay, WaitsTheGivenTimeAndIgnoresNonPositive) {
    Headless h;
    h.RunRoutine([](Program& p) {
        p.Delay(1.4);
        p.Delay(0);
        // Were a negative time added, the clock would end at -1.6 instead of 1.4.
        p.Delay(-3);
    });
    EXPECT_NEAR(h.clock.Now(), 1.4, 1e-9);
}

TEST(OneMoment, ClearsAndShowsTheText) {
    Headless h;
    h.RunRoutine([](Program& p) {
        // Old text is needed on the screen to show that OneMoment clears it.
        p.con.PrintAt(3, 3, "old");
        p.OneMoment();
    });
    EXPECT_EQ(h.Text(12, 30, 20), "One Moment Please...");
    EXPECT_EQ(h.Text(3, 3, 3), "   ");
}

}  // namespace
}  // namespace krx::test
