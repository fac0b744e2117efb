/*
 * Checks a text-mode main menu from the outside: a simulated machine is given a defaults file and
 * queued keystrokes, the menu program is run, and the tests look at the screen, the shared state
 * in G and the list of programs started. The files, the keys and any preset state must be in place
 * before Run, because a run works through the queued input. Screens that pass quickly are looked
 * for in recorded frames, while lasting results are read from the final screen.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "drive/headless.hpp"
#include "platform/base/version.hpp"

namespace krx::test {
namespace {

// Entries are known by position. The twelfth, index 11, is the drive, and is empty here so that
// data file names carry no prefix.
const std::vector<std::string> kDefaults = {"1234567", "555-0100", "P", "1", "1", "Y",
                                            "1200",    "30",       "T", "3", "1", ""};

// A started system: intro passed, at the menu.
struct MenuFixture {
    Headless h;
    // The defaults file is written at construction, so a test may still overwrite it, or preset G,
    // before starting.
    explicit MenuFixture(std::vector<std::string> defaults = kDefaults) {
        h.WriteFile("DEFAULT.DAT", DefaultsFile(defaults));
    }
    RunResult Start(const std::string& mode, const std::string& keys) {
        // The leading space is the key that passes the intro; without it the first key of the test
        // would be used up there.
        h.keys.Type(" ").Type(keys);
        return h.Run(ProgramId::KRX0, mode);
    }
};

TEST(MainMenu, IntroShowsTheVersionAndWaitsForAKey) {
    Headless h;
    h.WriteFile("DEFAULT.DAT", DefaultsFile(kDefaults));
    // No key is queued, so the run stops at the intro and STARTED stays false.
    h.Run(ProgramId::KRX0, "CREDIT");
    EXPECT_EQ(h.Text(5, 42, static_cast<int>(std::strlen(kVersion))), kVersion);
    EXPECT_EQ(h.AttrAt(5, 42), kNormal);
    EXPECT_NE(h.Row(5).find("Version"), std::string::npos);
    EXPECT_FALSE(h.G.STARTED);
}

TEST(MainMenu, RunModeComesFromTheCommandLineWord) {
    struct Case {
        const char* args;
        const char* mode;
    } cases[] = {
        {"CREDIT", "CREDIT"}, {"  credit ", "CREDIT"}, {"", "DTEC"}, {"DTEC", "DTEC"}, {"other", "DTEC"}};
    for (auto& c : cases) {
        MenuFixture m;
        m.Start(c.args, "");
        EXPECT_EQ(m.h.G.MODE, c.mode) << c.args;
        EXPECT_TRUE(m.h.G.STARTED);
        EXPECT_EQ(m.h.Text(1, 72, 8), "SCREEN 0");
        EXPECT_TRUE(m.h.screen().cursor.shown);
        // Row 21, column 47 is the selection field, where a typed choice is echoed.
        EXPECT_EQ(m.h.screen().cursor.row, 21);
        EXPECT_EQ(m.h.screen().cursor.col, 47);
    }
    MenuFixture credit, dtec;
    credit.Start("CREDIT", "");
    dtec.Start("", "");
    // The two menus differ in their text as well as in MODE: the direct terminal line is on the
    // credit menu only.
    EXPECT_NE(credit.h.Row(16).find("8  Direct terminal"), std::string::npos);
    EXPECT_EQ(dtec.h.Row(16).find("8  Direct terminal"), std::string::npos);
    EXPECT_NE(dtec.h.Row(12).find("2  Send the DTEC requests"), std::string::npos);
}

TEST(MainMenu, StartUpSetsPathsWithAndWithoutDrive) {
    MenuFixture plain;
    plain.Start("CREDIT", "");
    EXPECT_EQ(plain.h.G.CLIENTFILE, "CLIENT.DAT");
    EXPECT_EQ(plain.h.G.DECODEFILE, "DECODE.DAT");
    EXPECT_EQ(plain.h.G.SOCSECFILE, "SOCSEC.DAT");
    EXPECT_EQ(plain.h.G.DEFAULTFILE, "DEFAULT.DAT");
    EXPECT_TRUE(plain.h.G.DEFAULTSLOADED);

    auto withB = kDefaults;
    // The blanks around the letter must be dropped: " B " has to give "B:CLIENT.DAT". The defaults
    // file itself keeps its plain name, since the drive is read out of it.
    withB[11] = " B ";
    MenuFixture b(withB);
    std::filesystem::create_directory(b.h.Path("B"));  // else the start-up report names it
    b.Start("CREDIT", "");
    EXPECT_EQ(b.h.G.CLIENTFILE, "B:CLIENT.DAT");
    EXPECT_EQ(b.h.G.SOCSECFILE, "B:SOCSEC.DAT");
    EXPECT_EQ(b.h.G.DECODEFILE, "B:DECODE.DAT");
    EXPECT_EQ(b.h.G.DEFAULTFILE, "DEFAULT.DAT");
}

TEST(MainMenu, MissingDefaultsWarnForTwoSecondsAndTheMenuStillWorks) {
    // MenuFixture is not used because its constructor would create the very file that has to be
    // missing.
    Headless h;
    // A leftover drive, which start-up must clear even when there are no defaults to replace it.
    h.G.DRIVE = "B";
    h.record_frames = true;
    h.keys.Type(" ").Type("4");
    auto r = h.Run(ProgramId::KRX0, "CREDIT");
    // The warning is gone by the end of the run, so the frames are searched, and all three lines
    // must stand in the same frame.
    bool warned = false;
    for (auto& [t, s] : h.frames)
        if (s.Text(12, 20, 35) == "WARNING: Could not find DEFAULT.DAT" &&
            s.Text(13, 18, 39) == "You must load or create defaults before" &&
            s.Text(14, 18, 38) == "attempting to use the ACCESS functions")
            warned = true;
    EXPECT_TRUE(warned);
    EXPECT_EQ(h.G.PAUSE, "2");
    EXPECT_EQ(h.G.DRIVE, "");
    EXPECT_EQ(h.G.CLIENTFILE, "CLIENT.DAT");
    EXPECT_FALSE(h.G.DEFAULTSLOADED);
    // Entry 0 is the menu program itself, so entry 1 is the first program the menu started.
    EXPECT_EQ(r.started.at(1), ProgramId::KRX4);
    EXPECT_EQ(h.G.ACCESS, "CREDIT");
}

TEST(MainMenu, CreditChoicesStartTheirPrograms) {
    struct Case {
        const char* key;
        ProgramId to;
        const char* access;
    } cases[] = {{"1", ProgramId::KRX1, ""},       {"2", ProgramId::KRX2, ""},
                 {"3", ProgramId::KRX3, ""},       {"4", ProgramId::KRX4, "CREDIT"},
                 {"5", ProgramId::KRX4, "DECODE"}, {"6", ProgramId::KRX4, "SOCSEC"},
                 {"8", ProgramId::KRX4, "KSR"},    {"9", ProgramId::KRX5, ""}};
    for (auto& c : cases) {
        MenuFixture m;
        m.h.record_frames = true;
        auto r = m.Start("CREDIT", c.key);
        // An ASSERT rather than an EXPECT, since reading started[1] from a shorter list would be
        // out of bounds.
        ASSERT_GE(r.started.size(), 2u) << c.key;
        EXPECT_EQ(r.started[1], c.to) << c.key;
        EXPECT_EQ(m.h.G.ACCESS, c.access) << c.key;
        bool one_moment = false;
        for (auto& [t, s] : m.h.frames) one_moment |= s.Text(12, 30, 20) == "One Moment Please...";
        EXPECT_TRUE(one_moment) << c.key;
    }
}

TEST(MainMenu, SevenNeedsLoadedRequests) {
    MenuFixture none;
    none.h.record_frames = true;
    auto r = none.Start("CREDIT", "7");
    EXPECT_EQ(r.started.size(), 1u);
    EXPECT_TRUE(none.h.Shown("There Is No Data to Transmit"));

    // The start-up clears the credit and decode flags, so only a loaded DTEC table counts here.
    MenuFixture loaded;
    // Set before the start, and it has to survive start-up for key 7 to be accepted.
    loaded.h.G.SOCSECLOADED = kYes;
    r = loaded.Start("CREDIT", "7");
    ASSERT_GE(r.started.size(), 2u);  // KRX4, which finds nothing to send and returns
    EXPECT_EQ(r.started[1], ProgramId::KRX4);
    EXPECT_EQ(loaded.h.G.ACCESS, "ALL");
}

TEST(MainMenu, DtecChoicesAndRefusals) {
    struct Case {
        const char* key;
        ProgramId to;
    } cases[] = {{"1", ProgramId::KRX3}, {"2", ProgramId::KRX4}, {"3", ProgramId::KRX5}};
    for (auto& c : cases) {
        MenuFixture m;
        auto r = m.Start("", c.key);
        ASSERT_GE(r.started.size(), 2u) << c.key;
        EXPECT_EQ(r.started[1], c.to);
    }
    MenuFixture four;
    four.h.record_frames = true;
    // 4 is a valid choice on the credit menu, so this refusal shows that the DTEC menu has its own
    // range.
    auto r = four.Start("", "4");
    EXPECT_EQ(r.started.size(), 1u);
    EXPECT_TRUE(four.h.Shown("That is not a valid selection"));
}

TEST(MainMenu, EnterRepeatsThePreviousSelection) {
    MenuFixture first;
    first.h.record_frames = true;
    // With no earlier selection to repeat, Enter is refused like any wrong key.
    first.Start("CREDIT", "\r");
    EXPECT_TRUE(first.h.Shown("That is not a valid selection"));

    MenuFixture debug;
    // The tilde inverts DEBUG and Enter repeats it, so the flag goes from 0 to nonzero and back to
    // 0.
    debug.Start("CREDIT", "~\r");
    EXPECT_EQ(debug.h.G.DEBUG, 0);  // inverted twice
    MenuFixture once;
    once.Start("CREDIT", "~");
    EXPECT_NE(once.h.G.DEBUG, 0);
    EXPECT_EQ(once.h.Text(21, 47, 1), "~");
}

TEST(MainMenu, FunctionKeys) {
    MenuFixture f10;
    f10.h.record_frames = true;
    // Start takes only text, so function keys are queued directly, with the space for the intro
    // put in by hand.
    f10.h.keys.Type(" ").Press(key::F(10));
    f10.h.Run(ProgramId::KRX0, "CREDIT");
    EXPECT_TRUE(f10.h.Shown("Only F1, F8 and F9 are valid here"));

    MenuFixture f9;
    f9.h.keys.Type(" ").Press(key::F(9));
    auto r = f9.h.Run(ProgramId::KRX0, "CREDIT");
    EXPECT_TRUE(r.ended);
    // F9 ends the run and leaves the top row blank.
    EXPECT_EQ(f9.h.Row(1), std::string(80, ' '));

    for (const char* mode : {"CREDIT", "DTEC"}) {
        MenuFixture f8;
        f8.h.record_frames = true;
        f8.h.keys.Type(" ").Press(key::F(8));
        r = f8.h.Run(ProgramId::KRX0, mode);
        ASSERT_GE(r.started.size(), 2u);
        EXPECT_EQ(r.started[1], ProgramId::KRX5);
        bool one_moment = false;
        for (auto& [t, s] : f8.h.frames) one_moment |= s.Text(12, 30, 20) == "One Moment Please...";
        // F8 starts KRX5 from both menus, but only the credit menu shows the waiting message.
        EXPECT_EQ(one_moment, std::string(mode) == "CREDIT") << mode;
    }

    MenuFixture f1;
    f1.h.keys.Type(" ").Press(key::F(1)).Type("\x1b");
    f1.h.Run(ProgramId::KRX0, "CREDIT");
    EXPECT_EQ(f1.h.Text(1, 72, 8), "SCREEN 0");  // help closed, menu painted afresh
}

TEST(MainMenu, KeyTypedDuringAMessageIsDiscarded) {
    MenuFixture m;
    m.h.G.PAUSE = "";
    // Replaces the file the constructor wrote; the message must still be up when the timed key
    // arrives.
    m.h.WriteFile("DEFAULT.DAT",
                  DefaultsFile({"1", "2", "P", "1", "1", "Y", "1200", "30", "T", "3", "3", ""}));
    m.h.keys.Type(" ").Type("x");
    m.h.keys.At(1.0).Type("1");  // typed while "That is not a valid selection" is shown
    auto r = m.h.Run(ProgramId::KRX0, "CREDIT");
    // Had the 1 been kept, it would have started KRX1 and the list would hold two entries.
    EXPECT_EQ(r.started.size(), 1u);
}

// The print shows the control characters a trace line holds (a SEND line keeps the CTRL-S it sent)
// by their tags, as the session log does: a raw CTRL-S deselects many printers. The trace itself
// stays as it was.
TEST(MainMenu, BacktickPrintsTheTraceOnLpt1) {
    MenuFixture m;
    m.h.G.TRACE[1] = "SEND >>AT Z<<";
    // Entry 2 is left unset, and the expected print has no blank line for it.
    m.h.G.TRACE[3] = "READCOM RETURNS >>OK<<";
    m.h.G.TRACE[4] = "SEND >>DTEC-123-45-6789.\x13<<";
    // Three control characters in one line: the return prints as {C/R}, the escape as {esc} and
    // \x07 as {CTRL G}.
    m.h.G.TRACE[5] = "SEND >>A\rB\x1b[2J\x07<<";
    m.Start("CREDIT", "`");
    EXPECT_EQ(m.h.printers.lines[1], (std::vector<std::string>{"SEND >>AT Z<<", "READCOM RETURNS >>OK<<",
                                                               "SEND >>DTEC-123-45-6789.{CTRL S}<<",
                                                               "SEND >>A{C/R}B{esc}[2J{CTRL G}<<"}));
    EXPECT_EQ(m.h.G.TRACE[4], "SEND >>DTEC-123-45-6789.\x13<<");

    MenuFixture offline;
    offline.h.printers.offline[1] = true;
    offline.h.record_frames = true;
    auto r = offline.Start("CREDIT", "`");
    // A printer that is not ready gives a message and the menu goes on.
    EXPECT_FALSE(r.ended);
    EXPECT_TRUE(offline.h.Shown("not ready"));

    // The full menu is painted afresh after the print-out, which clears the selection shown; the
    // DTEC menu is not.
    for (const char* mode : {"CREDIT", "DTEC"}) {
        MenuFixture printed;
        printed.Start(mode, "`");
        EXPECT_EQ(printed.h.Text(21, 47, 1), std::string(mode) == "CREDIT" ? " " : "`") << mode;
    }
}

TEST(MainMenu, ReturningSkipsTheIntroAndTheDefaults) {
    MenuFixture m;
    m.h.keys.Type(" 1");  // to the credit entry placeholder, which returns on a key
    m.h.keys.Type("k");
    m.h.Run(ProgramId::KRX0, "CREDIT");
    // Loading the defaults again would overwrite this marker.
    m.h.G.MEMBER = "changed";
    Headless& h = m.h;
    h.keys.Type("");
    // The second run uses the same G and gets no key for the intro. The empty word would select
    // DTEC on a fresh start, but here MODE stays CREDIT.
    auto r = h.Run(ProgramId::KRX0, "");
    EXPECT_EQ(h.G.MEMBER, "changed");
    EXPECT_EQ(h.G.MODE, "CREDIT");
    EXPECT_EQ(h.Text(1, 72, 8), "SCREEN 0");
    EXPECT_EQ(r.started.size(), 1u);
}

}  // namespace
}  // namespace krx::test
