// The real krx0 in an office folder as a new user makes one: the demo copied elsewhere, settings
// that name nothing, the stored screens out of reach. The program finds what it can, says what it
// cannot, and keeps working.
#include <gtest/gtest.h>

#include <filesystem>

#include "drive/pty_program.hpp"
#include "drive/work_dir.hpp"
#include "platform/base/version.hpp"

namespace krx::e2e {
namespace {

namespace fs = std::filesystem;

bool StatusLineHas(const PtyProgram& p, const std::string& text) {
    return p.Row(25).find(text) != std::string::npos;
}

// cp -r demo ~/office && cd ~/office && krx0 CREDIT: the screens and the help come with the program,
// nothing in the folder leads back to where it was copied from.
TEST(OfficeSetup, ACopiedDemoFolderShowsTheIntroTheMenuAndTheHelp) {
    WorkDir home;
    fs::copy(SourceDir() + "/demo", home.Path("office"),
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    for (const auto& entry : fs::recursive_directory_iterator(home.Path("office")))
        EXPECT_FALSE(entry.is_symlink()) << entry.path() << " is a link, which a copy may break";

    PtyProgram p(Launch(KrxProgram(0)).Args({"CREDIT"}).In(home.Path("office")));
    ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
    EXPECT_EQ(p.Text(2, 1, 3), "╔══") << "the stored intro";
    p.Type(" ");
    ASSERT_TRUE(p.WaitForText(3, 36, "MAIN MENU")) << p.Dump();
    EXPECT_TRUE(p.Reverse(3, 36));
    EXPECT_EQ(p.Text(1, 72, 8), "SCREEN 0");
    p.F(1);
    ASSERT_TRUE(p.WaitForText(4, 1, "KRX DIRECT ACCESS - OPERATOR'S HELP")) << p.Dump();
    ASSERT_TRUE(p.WaitFor([&] { return StatusLineHas(p, "Press"); })) << p.Dump();
    p.Key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(p.WaitForText(3, 36, "MAIN MENU")) << p.Dump();
    p.F(9);
    auto status = p.WaitExit();
    ASSERT_TRUE(status) << p.Dump();
    EXPECT_TRUE(status->Success()) << status->Describe();
}

// No stored screens anywhere: the folder settings that name nothing are reported at start-up, each
// screen says which file it wanted and where it looked, and the menu still works from the keys.
TEST(OfficeSetup, MissingStoredScreensAreNamedOnTheScreenAndTheMenuWorks) {
    WorkDir office;
    office.WriteLines("DEFAULT.DAT",
                      {"1234567", "555-0100", "P", "1", "1", "Y", "1200", "30", "T", "3", "1", ""});
    PtyProgram p(Launch(KrxProgram(0))
                     .Args({"CREDIT"})
                     .In(office.path())
                     .Env("KRX_SCREENS", office.Path("screens"))
                     .Env("KRX_SHARE", office.Path("installed")));
    ASSERT_TRUE(p.WaitForTextAnywhere("The SCREENS setting names " + office.Path("screens") +
                                      ", which is not a folder;"))
        << p.Dump();
    EXPECT_TRUE(p.WaitForTextAnywhere("the installed screens are used")) << p.Dump();
    EXPECT_TRUE(p.WaitForTextAnywhere("The SHARE setting names " + office.Path("installed"))) << p.Dump();
    p.Type("k");
    ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
    const std::string intro_missing = "The stored screen INTRO.SCR cannot be found; looked in:";
    EXPECT_EQ(p.Text(2, 1, static_cast<int>(intro_missing.size())), intro_missing);
    EXPECT_EQ(p.Text(3, 3, static_cast<int>(office.Path("screens").size())), office.Path("screens"));
    p.Type(" ");
    ASSERT_TRUE(p.WaitForText(2, 1, "The stored screen MAINMEN.SCR cannot be found; looked in:")) << p.Dump();
    EXPECT_TRUE(p.WaitForText(1, 72, "SCREEN 0")) << p.Dump();
    p.F(1);
    ASSERT_TRUE(p.WaitFor([&] { return StatusLineHas(p, "The help text HELP.DAT cannot be found"); }))
        << p.Dump();
    EXPECT_EQ(p.Text(6, 3, static_cast<int>(office.Path("HELP.DAT").size())), office.Path("HELP.DAT"));
    EXPECT_EQ(p.Text(7, 3, static_cast<int>(office.Path("installed/HELP.DAT").size())),
              office.Path("installed/HELP.DAT"));
    p.Type("k");
    ASSERT_TRUE(p.WaitForText(2, 1, "The stored screen MAINMEN.SCR")) << p.Dump();
    p.F(9);
    auto status = p.WaitExit();
    ASSERT_TRUE(status) << p.Dump();
    EXPECT_TRUE(status->Success()) << status->Describe();
}

// A mistyped setting and simulator options beyond range are reported before the intro; the system
// then starts as usual.
TEST(OfficeSetup, SettingsItCannotUseAreReportedAndTheSystemStarts) {
    WorkDir office;
    office.WriteDemoSetup();
    office.Write("krx.conf", *office.Read("krx.conf") + "COMM1 = /dev/ttyUSB0\n");
    PtyProgram p(Launch(KrxProgram(0)).Args({"CREDIT"}).In(office.path()).Env("KRX_SIM", "--busy 1e12"));
    ASSERT_TRUE(p.WaitForTextAnywhere("Problems found at start-up")) << p.Dump();
    EXPECT_TRUE(p.WaitForTextAnywhere("\"COMM1\" is not a setting (did you mean COM1?)")) << p.Dump();
    EXPECT_TRUE(p.WaitForTextAnywhere("The SIM setting: --busy needs a whole number from 0 to 1000"))
        << p.Dump();
    p.Type("k");
    ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
    p.Type(" ");
    ASSERT_TRUE(p.WaitForText(1, 72, "SCREEN 0")) << p.Dump();
    p.F(9);
    auto status = p.WaitExit();
    ASSERT_TRUE(status) << p.Dump();
    EXPECT_TRUE(status->Success()) << status->Describe();
}

}  // namespace
}  // namespace krx::e2e
