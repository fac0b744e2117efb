// KRX5 as the operator meets it: the start from DEFAULT.DAT or the shared state, the passes with
// their checks, F1, F9 and F10, and the file written.
#include <gtest/gtest.h>

#include <filesystem>

#include "drive/headless.hpp"

namespace krx::test {
namespace {

const std::vector<std::string> kDemo = {"1234567", "555-0100", "P", "1", "1", "Y",
                                        "1200",    "30",       "T", "3", "1", ""};

// A headless terminal that records frames, with or without a DEFAULT.DAT. The constructor without
// values writes no file, which the test of a missing file relies on; the other one goes through it
// and then writes the values given.
struct EditorFixture {
    Headless h;
    EditorFixture() { h.record_frames = true; }
    explicit EditorFixture(const std::vector<std::string>& file) : EditorFixture() {
        h.WriteFile("DEFAULT.DAT", DefaultsFile(file));
    }
    RunResult Run() { return h.Run(ProgramId::KRX5); }
    // The twelve field positions as they show now.
    std::vector<std::string> Fields() const {
        // Row, column and width of the fields in file order. The widths must agree with the
        // lengths in Padded, or the comparisons fail.
        static const int where[12][3] = {{6, 28, 10}, {7, 28, 25}, {8, 28, 1},  {11, 37, 1},
                                         {12, 37, 1}, {14, 37, 1}, {15, 37, 4}, {16, 37, 2},
                                         {17, 37, 1}, {18, 37, 1}, {20, 46, 1}, {21, 46, 1}};
        std::vector<std::string> out;
        for (const auto& w : where) out.push_back(h.Text(w[0], w[1], w[2]));
        return out;
    }
};

// Fills the values with blanks to the widths that Fields reads from the screen, so "1" in field 1
// becomes "1" and nine blanks. A longer value would be cut. The list must have twelve entries, as
// the loop indexes them without a check.
std::vector<std::string> Padded(std::vector<std::string> values) {
    static const size_t lengths[12] = {10, 25, 1, 1, 1, 1, 4, 2, 1, 1, 1, 1};
    for (size_t i = 0; i < 12; ++i) values[i].resize(lengths[i], ' ');
    return values;
}

TEST(DefaultsEditor, StartsFromTheFileWithItsLinesUnchanged) {
    auto file = kDemo;
    // The leading blank must survive loading, both on the form and in the shared state; trimming
    // comes only with a later pass over the fields.
    file[0] = " 12";
    EditorFixture fx(file);
    RunResult r = fx.Run();
    EXPECT_EQ(r.started, std::vector<ProgramId>{ProgramId::KRX5});
    EXPECT_EQ(fx.Fields(), Padded(file));
    EXPECT_EQ(fx.h.G.DEFAULT[1], " 12");
    EXPECT_EQ(fx.h.Text(1, 72, 8), "SCREEN 8");
    EXPECT_NE(fx.h.Row(11).find("Communications port"), std::string::npos);
    EXPECT_EQ(fx.h.screen().cursor.row, 6);
    EXPECT_EQ(fx.h.screen().cursor.col, 28);
    EXPECT_TRUE(fx.h.screen().cursor.block);
}

// A value holding a control character (a CTRL-S inside the member number would split the log-in in
// two) is refused as the file is loaded: named on the start-up report, and its field starts empty.
TEST(DefaultsEditor, RefusesAValueWithAControlCharacterWhenItLoadsTheFile) {
    auto file = kDemo;
    // The literal is split because a hex escape takes all hex digits that follow: "\x13567" would
    // be read as one character code.
    file[0] =
        "1234\x13"
        "567";
    // Blanks around a value are no reason to refuse it, so this one is expected on the form as it
    // stands.
    file[1] = " 555-0100 ";
    EditorFixture fx(file);
    fx.h.keys.Type("k");
    fx.Run();
    ASSERT_GE(fx.h.prompts.size(), 1u);
    EXPECT_EQ(Trimmed(fx.h.prompts[0].RowText(4)),
              "- DEFAULT.DAT line 1 (member number) holds a control character (code 19); it is");
    // The one problem wraps over rows 4 and 5; an empty row 6 shows that no second one was
    // reported.
    EXPECT_EQ(Trimmed(fx.h.prompts[0].RowText(6)), "");
    auto expected = file;
    expected[0] = "";
    EXPECT_EQ(fx.Fields(), Padded(expected));
    EXPECT_EQ(fx.h.Text(1, 72, 8), "SCREEN 8");
}

// What the editor refused as it read the file is kept for the other programs until the file is
// written with the values of the form.
TEST(DefaultsEditor, KeepsWhatItRefusedUntilItWritesTheFile) {
    auto file = kDemo;
    file[0] =
        "1234\x13"
        "567";
    EditorFixture fx(file);
    fx.h.keys.Type("k");
    fx.Run();
    ASSERT_EQ(fx.h.G.refused_defaults.size(), 1u);
    // Lines count from 1 here, and 19 is the decimal value of the \x13 in the file.
    EXPECT_EQ(fx.h.G.refused_defaults[0].line, 1u);
    EXPECT_EQ(fx.h.G.refused_defaults[0].character, 19);

    fx.h.keys.Type("k").Type("7654321").Press(key::F(10));  // the report again, then the form
    fx.Run();
    // Seven digits and CR LF make the 9 characters compared.
    EXPECT_EQ(fx.h.ReadFile("DEFAULT.DAT").value_or("").substr(0, 9), "7654321\r\n");
    EXPECT_TRUE(fx.h.G.refused_defaults.empty());
}

TEST(DefaultsEditor, StartsFromTheSharedStateOnceLoaded) {
    EditorFixture fx(kDemo);
    fx.h.G.DEFAULTSLOADED = kYes;
    // The remainder keeps the values to one character, so they fit the narrow fields: 10 gives "0"
    // and 12 gives "2". They differ from the file, so a form filled from the file would be
    // noticed.
    for (int k = 1; k <= 12; ++k) fx.h.G.DEFAULT[k] = std::to_string(k % 10);
    fx.Run();
    EXPECT_EQ(fx.Fields(), Padded({"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "1", "2"}));
}

TEST(DefaultsEditor, MissingOrShortFileStartsEmpty) {
    EditorFixture missing;
    missing.Run();
    EXPECT_EQ(missing.Fields(), Padded(std::vector<std::string>(12)));

    // Eleven lines are one too few, and then none of them is used: all the fields start empty,
    // without a message.
    EditorFixture shortfile(std::vector<std::string>(kDemo.begin(), kDemo.begin() + 11));
    shortfile.Run();
    EXPECT_EQ(shortfile.Fields(), Padded(std::vector<std::string>(12)));
    EXPECT_FALSE(shortfile.h.Shown("not"));
}

TEST(DefaultsEditor, EscChecksAndWarnsButNeitherSavesNorLeaves) {
    auto file = kDemo;
    file[6] = "2400";
    EditorFixture fx(file);
    // Typing overwrites from the start of the field: "  9" over "1234567" gives "  94567", which
    // the check trims to "94567".
    fx.h.keys.Type("  9").Press(key::kEsc);
    RunResult r = fx.Run();
    EXPECT_EQ(r.started, std::vector<ProgramId>{ProgramId::KRX5});
    EXPECT_FALSE(r.ended);
    EXPECT_TRUE(fx.h.Shown("WARNING: Non-standard baud rate has been selected"));
    // The checks copy the form into the shared state even though nothing is saved, while
    // DEFAULTSLOADED stays unset and the file keeps its old contents.
    EXPECT_EQ(fx.h.G.DEFAULT[1], "94567");
    EXPECT_EQ(fx.h.G.MEMBER, "94567");
    EXPECT_EQ(fx.h.G.BAUD, "2400");
    EXPECT_FALSE(fx.h.G.DEFAULTSLOADED);
    EXPECT_EQ(fx.h.ReadFile("DEFAULT.DAT"), DefaultsFile(file));
}

TEST(DefaultsEditor, F10WithPort3StaysInField4UntilCorrectedAndPressedAgain) {
    auto file = kDemo;
    file[3] = "3";
    EditorFixture fx(file);
    // The "k" leaves the report. The first F10 is refused because of port 3; at second 100 a "1"
    // replaces it and the second F10 can save.
    fx.h.keys.Type("k").Press(key::F(10)).At(100).Type("1").Press(key::F(10));
    RunResult r = fx.Run();

    // The start-up report names the stored port first, kept on the form as the file holds it.
    ASSERT_GE(fx.h.prompts.size(), 1u);
    EXPECT_EQ(Trimmed(fx.h.prompts[0].RowText(4)),
              "- DEFAULT.DAT line 4 (communications port) is \"3\"; the defaults editor takes 1");

    EXPECT_TRUE(fx.h.Shown("The communications port must be 1, or 2"));
    // The wait shows only in the recorded frames: before the correction at second 100 there must
    // be one with the cursor visible at row 11, column 37, the place of field 4.
    bool waited_in_field_4 = false;
    for (const auto& [t, s] : fx.h.frames)
        if (t >= 3 && t < 100 && s.cursor.row == 11 && s.cursor.col == 37 && s.cursor.shown)
            waited_in_field_4 = true;
    EXPECT_TRUE(waited_in_field_4);
    ASSERT_GE(r.started.size(), 2u);
    EXPECT_EQ(r.started[1], ProgramId::KRX0);
    // The port was corrected to "1", the value kDemo already has, so the file must equal kDemo
    // again.
    auto saved = kDemo;
    EXPECT_EQ(fx.h.ReadFile("DEFAULT.DAT"), DefaultsFile(saved));
    EXPECT_TRUE(fx.h.G.DEFAULTSLOADED);
    EXPECT_EQ(fx.h.G.COMPORT, "1");
}

TEST(DefaultsEditor, F10WritesTheTwelveTrimmedValuesByteForByte) {
    EditorFixture fx(kDemo);
    // The seven characters "  12345" cover the whole old number, so nothing of it is left after
    // trimming. The down key moves on to field 2.
    fx.h.keys.Type("  12345").Press(key::kDown).Type(" 555-0199").Press(key::F(10));
    RunResult r = fx.Run();
    ASSERT_GE(r.started.size(), 2u);
    EXPECT_EQ(r.started[1], ProgramId::KRX0);
    // The empty twelfth value still gets its own CR LF; without it the file would be a line short
    // and load as empty.
    EXPECT_EQ(fx.h.ReadFile("DEFAULT.DAT"),
              "12345\r\n555-0199\r\nP\r\n1\r\n1\r\nY\r\n1200\r\n30\r\nT\r\n3\r\n1\r\n\r\n");
    EXPECT_EQ(fx.h.G.PHONE, "555-0199");
}

TEST(DefaultsEditor, F9SavesAndEndsTheSystem) {
    EditorFixture fx(kDemo);
    fx.h.keys.Type("P").Press(key::F(9));
    RunResult r = fx.Run();
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.started, std::vector<ProgramId>{ProgramId::KRX5});
    auto saved = kDemo;
    saved[0] = "P234567";
    EXPECT_EQ(fx.h.ReadFile("DEFAULT.DAT"), DefaultsFile(saved));
    // Row 12 belongs to the form, so blanks there show that the form was cleared on leaving.
    EXPECT_EQ(fx.h.Row(12), std::string(80, ' '));
}

TEST(DefaultsEditor, OtherFunctionKeysAreRefusedAndTheTrimmedValuesPutBack) {
    EditorFixture fx(kDemo);
    fx.h.keys.Type("  9").Press(key::F(2));
    RunResult r = fx.Run();
    EXPECT_EQ(r.started, std::vector<ProgramId>{ProgramId::KRX5});
    EXPECT_TRUE(fx.h.Shown("Only function keys F1, F9 and F10 are valid here"));
    // "  94567" comes back trimmed and moved to the left, with blanks up to the field's 10
    // columns.
    EXPECT_EQ(fx.Fields()[0], "94567     ");
    EXPECT_EQ(fx.h.ReadFile("DEFAULT.DAT"), DefaultsFile(kDemo));
}

TEST(DefaultsEditor, F1ShowsTheHelpThenRepaintsTheWholeForm) {
    EditorFixture fx(kDemo);
    fx.h.WriteFile("HELP.DAT", "Setting the defaults\r\n");
    // "X" changes the first digit, F1 opens the help and the blank answers its closing prompt.
    fx.h.keys.Type("X").Press(key::F(1)).Type(" ");
    fx.Run();
    // By the end the form covers the help again, so the help text has to be looked for in the
    // recorded frames.
    bool help_shown = false;
    for (const auto& [t, s] : fx.h.frames)
        if (s.RowText(4).find("Setting the defaults") != std::string::npos) help_shown = true;
    EXPECT_TRUE(help_shown);
    EXPECT_EQ(fx.h.Text(1, 72, 8), "SCREEN 8");
    EXPECT_NE(fx.h.Row(11).find("Communications port"), std::string::npos);
    auto shown = kDemo;
    shown[0] = "X234567";
    // The "X" typed before F1 must still be in the field after the help.
    EXPECT_EQ(fx.Fields(), Padded(shown));
}

TEST(DefaultsEditor, AFailedWriteIsReportedAndOffersAWayOut) {
    EditorFixture fx(kDemo);
    // A read-only file, as a write-protected disk: the write cannot even start.
    ::chmod(fx.h.Path("DEFAULT.DAT").c_str(), 0400);
    // The "9" is needed: with nothing changed, F10 would leave without trying to write. The test
    // has to run as an ordinary user, since root may write a file of mode 0400.
    fx.h.keys.Type("9").Press(key::F(10));
    RunResult r = fx.Run();
    EXPECT_EQ(r.started, std::vector<ProgramId>{ProgramId::KRX5});
    EXPECT_FALSE(r.ended);
    EXPECT_TRUE(fx.h.Shown("The defaults were NOT saved: Permission denied"));
    std::string hint = "DEFAULT.DAT was NOT saved; press F10 again to leave without saving";
    size_t at = fx.h.Row(25).find(hint);
    ASSERT_NE(at, std::string::npos) << fx.h.Row(25);
    // find counts from 0 and screen columns from 1, hence the + 1.
    EXPECT_EQ(fx.h.AttrAt(25, static_cast<int>(at) + 1), 0x70);
    EXPECT_EQ(fx.h.Text(1, 72, 8), "SCREEN 8");
    auto shown = kDemo;
    shown[0] = "9234567";
    EXPECT_EQ(fx.Fields(), Padded(shown));
    EXPECT_EQ(fx.h.ReadFile("DEFAULT.DAT"), DefaultsFile(kDemo));

    // The same key again asks; Y leaves as F10 would have after saving.
    EditorFixture leave(kDemo);
    ::chmod(leave.h.Path("DEFAULT.DAT").c_str(), 0400);
    // The first F10 fails to write, the second asks, and "y" answers.
    leave.h.keys.Type("9").Press(key::F(10)).Press(key::F(10)).Type("y");
    r = leave.Run();
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX5, ProgramId::KRX0}));
    EXPECT_EQ(leave.h.G.DEFAULT[1], "9234567") << "the values go on in the shared state";
    EXPECT_EQ(leave.h.ReadFile("DEFAULT.DAT"), DefaultsFile(kDemo));
}

// Nothing changed: F9 and F10 leave without writing, so a write-protected disk does not matter.
TEST(DefaultsEditor, NothingChangedLeavesWithoutWriting) {
    for (int fkey : {9, 10}) {
        EditorFixture fx(kDemo);
        ::chmod(fx.h.Path("DEFAULT.DAT").c_str(), 0400);
        fx.h.keys.Press(key::F(fkey));
        RunResult r = fx.Run();
        // F9 ends the system, while F10 goes back to KRX0.
        if (fkey == 9)
            EXPECT_TRUE(r.ended);
        else
            EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX5, ProgramId::KRX0}));
        // Any attempt to write would fail on the 0400 file and show this text, so its absence
        // proves that none was made.
        EXPECT_FALSE(fx.h.Shown("NOT saved")) << fkey;
        EXPECT_EQ(fx.h.ModeOf("DEFAULT.DAT"), 0400) << fkey;
    }
}

TEST(DefaultsEditor, MenuChoice9OpensItAndF10SavesBackToTheMenu) {
    EditorFixture fx(kDemo);
    // The menu throws away keys typed ahead, so each step waits for the one before.
    fx.h.keys.Type(" ").At(1).Type("9").At(2).Type("7654321").Press(key::F(10));
    RunResult r = fx.h.Run(ProgramId::KRX0, "CREDIT");
    EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX0, ProgramId::KRX5, ProgramId::KRX0}));
    auto saved = kDemo;
    saved[0] = "7654321";
    EXPECT_EQ(fx.h.ReadFile("DEFAULT.DAT"), DefaultsFile(saved));
    EXPECT_EQ(fx.h.G.MEMBER, "7654321");
    // Screen 0 is the menu, so the run ends where it began, with the new number in the file and in
    // the shared state.
    EXPECT_EQ(fx.h.Text(1, 72, 8), "SCREEN 0");
}

}  // namespace
}  // namespace krx::test
