// The real entry programs in a pseudo-terminal: a value keyed with a leading blank into a field
// with literals is stored trimmed and shown again without losing a character, however often the
// form is painted, so the request file and the line carry what was keyed.
#include <gtest/gtest.h>

#include "drive/pty_program.hpp"
#include "drive/work_dir.hpp"
#include "platform/base/version.hpp"

namespace krx::e2e {
namespace {

// Seconds a whole call against the built-in simulator may take (modem check and hang-up included).
constexpr double kCall = 90;

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

TEST(KeyedValuesE2e, ASocialSecurityNumberWithALeadingBlankIsWrittenAndSentAsKeyed) {
    WorkDir work;
    work.WriteDemoSetup();
    work.Write("krx.conf",
               "SCREENS = " + SourceDir() + "/screens\nCOM1 = sim\nLOCKDIR = " + work.path() +
                   "\nSIM = --member 1234567 --code 4321 --connect-delay 1 --char-time 0.002 --log " +
                   work.Path("bureau.log") + "\n");
    PtyProgram p(Launch(KrxProgram(3)).In(work.path()));
    ASSERT_TRUE(p.WaitForText(14, 19, "Create new data (Y/N):Y")) << p.Dump();
    ASSERT_TRUE(p.WaitForCursor(14, 41)) << p.Dump();
    p.Type("\r");
    ASSERT_TRUE(p.WaitForCursor(9, 7)) << p.Dump();
    p.Type(" 23456789");
    ASSERT_TRUE(p.WaitForText(9, 7, " 23-45-6789")) << p.Dump();
    // Each ESC stores the trimmed value and shows it again.
    for (int pass = 0; pass < 3; ++pass) {
        p.Key(VTERM_KEY_ESCAPE);
        ASSERT_TRUE(p.WaitForCursor(9, 7)) << p.Dump();
        p.WaitForQuiet(0.2);
        EXPECT_EQ(p.Text(9, 7, 11), " 23-45-6789") << "after ESC " << pass + 1;
    }
    p.F(7);
    ASSERT_TRUE(p.WaitForTextAnywhere("Security Code")) << p.Dump();
    auto written = work.Read("SOCSEC.DAT");
    EXPECT_EQ(written.value_or("(none)"),
              Lines({"23-45-6789", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}));
    p.Type("4321");
    ASSERT_TRUE(p.WaitForTextAnywhere(":****")) << p.Dump();
    p.Type("\rAB\r");
    ASSERT_TRUE(p.WaitForTextAnywhere("Terminating Connection", kCall)) << p.Dump();
    ASSERT_TRUE(p.WaitForText(5, 42, kVersion, kCall)) << p.Dump();  // back at the menu's intro
    auto log = work.Read("bureau.log").value_or("(no log)");
    EXPECT_NE(log.find("to modem    DTEC-23-45-6789.{CTRL S}{CR}"), std::string::npos) << log;
}

TEST(KeyedValuesE2e, ADateAndAJointNumberWithALeadingBlankSurviveRepaints) {
    WorkDir work;
    work.WriteDemoSetup();
    PtyProgram p(Launch(KrxProgram(1)).In(work.path()));
    ASSERT_TRUE(p.WaitForText(14, 19, "Create new data (Y/N):Y")) << p.Dump();
    ASSERT_TRUE(p.WaitForCursor(14, 41)) << p.Dump();
    p.Type("\r");
    ASSERT_TRUE(p.WaitForCursor(6, 16)) << p.Dump();
    // Names, Enter over 3 and 4, the SSN with a leading blank, the date " 10260", Enter over age,
    // joint first and middle name, the joint SSN with a leading blank, then city and state.
    p.Type("smith\rjohn\r\r\r 23456789 10260\r\r\r 87654321" + std::string(5, '\r') + "springfield\ril\r");
    ASSERT_TRUE(p.WaitForText(16, 51, "IL")) << p.Dump();
    EXPECT_EQ(p.Text(11, 16, 8), " 1/02/60");
    p.Key(VTERM_KEY_ESCAPE);  // posted: a blank form for the next consumer
    ASSERT_TRUE(p.WaitForText(16, 51, "  ")) << p.Dump();
    p.F(2);  // back to the posted request, shown from its stored values
    ASSERT_TRUE(p.WaitForText(16, 51, "IL")) << p.Dump();
    auto editing = [&] {
        CursorState c = p.Cursor();
        return p.Text(25, 29, 22) == "Press ESCAPE when done" && c.visible && c.row == 6 && c.col == 16;
    };
    for (int pass = 0; pass < 2; ++pass) {
        p.Key(VTERM_KEY_ESCAPE);
        ASSERT_TRUE(p.WaitForTextAnywhere("* Posted *")) << p.Dump();
        ASSERT_TRUE(p.WaitFor(editing)) << p.Dump();  // the next pass, painted from the stored values
        EXPECT_EQ(p.Text(10, 16, 11), " 23-45-6789");
        EXPECT_EQ(p.Text(11, 16, 8), " 1/02/60");
        EXPECT_EQ(p.Text(8, 56, 11), " 87-65-4321");
    }
    p.F(10);
    ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();  // the menu's intro
    std::vector<std::string> fields(27);
    fields[0] = "SMITH";
    fields[1] = "JOHN";
    fields[4] = "23-45-6789";
    fields[5] = "1/02/60";
    fields[9] = "87-65-4321";
    fields[15] = "SPRINGFIELD";
    fields[16] = "IL";
    EXPECT_EQ(work.Read("CLIENT.DAT").value_or("(none)"), Lines(fields));
}

// A four-digit year typed into the date's six positions fills the date and spills into the age: the
// record is refused on the age field, and posts once the age is cleared.
TEST(KeyedValuesE2e, ADateAndAnAgeBothFilledAreRefusedOnTheAge) {
    WorkDir work;
    work.WriteDemoSetup();
    PtyProgram p(Launch(KrxProgram(1)).In(work.path()));
    ASSERT_TRUE(p.WaitForText(14, 19, "Create new data (Y/N):Y")) << p.Dump();
    ASSERT_TRUE(p.WaitForCursor(14, 41)) << p.Dump();
    p.Type("\r");
    ASSERT_TRUE(p.WaitForCursor(6, 16)) << p.Dump();
    p.Type(
        "smith\rjohn\r\r\r123456789"
        "01151970");
    ASSERT_TRUE(p.WaitForText(11, 34, "70")) << p.Dump();
    EXPECT_EQ(p.Text(11, 16, 8), "01/15/19");
    p.Type(std::string(8, '\r') + "springfield\ril");
    ASSERT_TRUE(p.WaitForText(16, 51, "IL")) << p.Dump();
    p.Key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(p.WaitForTextAnywhere("Age is sent only without a birth date; clear one of them"))
        << p.Dump();
    ASSERT_TRUE(p.WaitForCursor(11, 34)) << p.Dump();
    EXPECT_EQ(p.Text(6, 16, 5), "SMITH") << "not posted: the record stays on the form";
    p.Key(VTERM_KEY_DEL);
    p.Key(VTERM_KEY_DEL);
    ASSERT_TRUE(p.WaitForText(11, 34, "  ")) << p.Dump();
    p.Key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(p.WaitForText(6, 16, "     ")) << p.Dump();  // posted: a blank form for the next one
    p.F(10);
    ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
    const std::string start = "SMITH\r\nJOHN\r\n\r\n\r\n123-45-6789\r\n01/15/19\r\n\r\n";
    auto written = work.Read("CLIENT.DAT").value_or("");
    EXPECT_EQ(written.substr(0, start.size()), start) << "the age field empty";
}

// Alt+x as most terminals send it, ESC and x in one write: refused with the bell, the form neither
// posted nor typed over. A lone ESC still posts.
TEST(KeyedValuesE2e, AltAndALetterInOneWriteIsRefusedAndTypesNothing) {
    WorkDir work;
    work.WriteDemoSetup();
    PtyProgram p(Launch(KrxProgram(1)).In(work.path()));
    ASSERT_TRUE(p.WaitForText(14, 19, "Create new data (Y/N):Y")) << p.Dump();
    ASSERT_TRUE(p.WaitForCursor(14, 41)) << p.Dump();
    p.Type("\r");
    ASSERT_TRUE(p.WaitForCursor(6, 16)) << p.Dump();
    p.Type("smith\rjohn\r");
    ASSERT_TRUE(p.WaitForCursor(8, 16)) << p.Dump();
    p.Key(VTERM_KEY_UP);  // back on the first name, over the operator's data
    ASSERT_TRUE(p.WaitForCursor(7, 16)) << p.Dump();
    int bells = p.bells();
    p.SendRaw("\x1bx");
    ASSERT_TRUE(p.WaitFor([&] { return p.bells() > bells; })) << p.Dump();
    p.WaitForQuiet(0.2);
    EXPECT_EQ(p.Text(7, 16, 5), "JOHN ") << "nothing typed";
    EXPECT_EQ(p.Text(6, 16, 5), "SMITH") << "not posted";
    CursorState c = p.Cursor();
    EXPECT_EQ(c.row, 7);
    EXPECT_EQ(c.col, 16);
    p.Key(VTERM_KEY_ESCAPE);  // a lone ESC ends the pass: the checks refuse it for want of a city
    ASSERT_TRUE(p.WaitForTextAnywhere("A city is required; Please enter one")) << p.Dump();
}

}  // namespace
}  // namespace krx::e2e
