// The real krx0 in an office folder as a new user makes one: the demo copied elsewhere, settings
// that name nothing, the stored screens out of reach. The program finds what it can, says what it
// cannot, and keeps working.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "drive/pty_program.hpp"
#include "drive/work_dir.hpp"
#include "platform/base/version.hpp"
#include "tests/harness/quit_with_f9.hpp"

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
    ASSERT_NO_FATAL_FAILURE(QuitWithF9(p));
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
    ASSERT_NO_FATAL_FAILURE(QuitWithF9(p));
}

// A mistyped setting and simulator options beyond range are reported before the intro; the system
// then starts as usual.
TEST(OfficeSetup, SettingsItCannotUseAreReportedAndTheSystemStarts) {
    WorkDir office;
    office.WriteDemoSetup();
    office.Write("krx.conf", *office.Read("krx.conf") + "COMM1 = /dev/ttyUSB0\n");
    PtyProgram p(Launch(KrxProgram(0)).Args({"CREDIT"}).In(office.path()).Env("KRX_SIM", "--busy 1e12"));
    ASSERT_TRUE(p.WaitForTextAnywhere("Found at start-up")) << p.Dump();
    EXPECT_TRUE(p.WaitForTextAnywhere("\"COMM1\" is not a setting (did you mean COM1?)")) << p.Dump();
    EXPECT_TRUE(p.WaitForTextAnywhere("The SIM setting: --busy needs a whole number from 0 to 1000"))
        << p.Dump();
    p.Type("k");
    ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
    p.Type(" ");
    ASSERT_TRUE(p.WaitForText(1, 72, "SCREEN 0")) << p.Dump();
    ASSERT_NO_FATAL_FAILURE(QuitWithF9(p));
}

// krx.conf or DEFAULT.DAT that is no file (a FIFO, whose open would wait for a writer for ever, or a
// directory) is named for what it is, and the system starts without it.
TEST(OfficeSetup, SettingsOrDefaultsThatAreNoFileAreNamedAndTheSystemStarts) {
    struct Case {
        std::string file, kind, says;
        int row, col;  // where it is said; 0: anywhere on the start-up report
    } cases[] = {
        {"krx.conf", "FIFO", "krx.conf is a FIFO, not a file; the built-in settings are used", 0, 0},
        {"krx.conf", "directory", "krx.conf is a directory, not a file; the built-in settings are used", 0,
         0},
        {"DEFAULT.DAT", "FIFO", "WARNING: DEFAULT.DAT is a FIFO, not a file", 12, 20},
        {"DEFAULT.DAT", "directory", "WARNING: DEFAULT.DAT is a directory, not a file", 12, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " a " + c.kind);
        WorkDir office;
        office.WriteDemoSetup();
        fs::remove(office.Path(c.file));
        if (c.kind == "FIFO")
            ASSERT_EQ(::mkfifo(office.Path(c.file).c_str(), 0600), 0);
        else
            fs::create_directory(office.Path(c.file));
        PtyProgram p(Launch(KrxProgram(0)).Args({"CREDIT"}).In(office.path()));
        if (c.row == 0) {
            ASSERT_TRUE(p.WaitForTextAnywhere("Found at start-up")) << p.Dump();
            EXPECT_TRUE(p.WaitForTextAnywhere(c.says)) << p.Dump();
            p.Type("k");
        }
        ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
        p.Type(" ");
        if (c.row != 0) {
            EXPECT_TRUE(p.WaitForText(c.row, c.col, c.says)) << p.Dump();
        }
        ASSERT_TRUE(p.WaitForText(1, 72, "SCREEN 0")) << p.Dump();
        ASSERT_NO_FATAL_FAILURE(QuitWithF9(p));
    }
}

// Saves cut short by a kill leave their hidden temporaries, whole copies of the requests, in the
// office folder and the drive folders. The next start removes them and says how many; names that
// only look like them are left alone.
TEST(OfficeSetup, LeftOverTemporariesOfSavesAreRemovedAtStartAndCounted) {
    WorkDir office;
    office.WriteDemoSetup();
    office.Write("krx.conf", *office.Read("krx.conf") + "B = drive-b\n");
    fs::create_directory(office.Path("drive-b"));
    const std::string consumer = "SMITH\r\nJOHN\r\n123-45-6789\r\n";
    office.Write(".CLIENT.DAT.Ab12Cd", consumer);
    office.Write("drive-b/.CLIENT.BAK.x9Y8z7", consumer);
    office.Write(".CLIENT.DAT.Ab12C", "a look-alike\r\n");
    office.Write(".NOTES.TXT.Ab12Cd", "someone else's\r\n");
    office.Write("drive-b/.CLIENT.DAT.Ab12Cde", "a look-alike\r\n");

    PtyProgram p(Launch(KrxProgram(0)).Args({"CREDIT"}).In(office.path()));
    ASSERT_TRUE(p.WaitForTextAnywhere("Found at start-up")) << p.Dump();
    EXPECT_TRUE(p.WaitForTextAnywhere("- Removed 2 temporary files left by saves that were cut short:"))
        << p.Dump();
    EXPECT_TRUE(p.WaitForTextAnywhere(".CLIENT.DAT.Ab12Cd and drive-b/.CLIENT.BAK.x9Y8z7")) << p.Dump();
    EXPECT_FALSE(office.Read(".CLIENT.DAT.Ab12Cd"));
    EXPECT_FALSE(office.Read("drive-b/.CLIENT.BAK.x9Y8z7"));
    EXPECT_EQ(office.Read(".CLIENT.DAT.Ab12C"), "a look-alike\r\n");
    EXPECT_EQ(office.Read(".NOTES.TXT.Ab12Cd"), "someone else's\r\n");
    EXPECT_EQ(office.Read("drive-b/.CLIENT.DAT.Ab12Cde"), "a look-alike\r\n");
    p.Type("k");
    ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
    p.Type(" ");
    ASSERT_TRUE(p.WaitForText(1, 72, "SCREEN 0")) << p.Dump();
    ASSERT_NO_FATAL_FAILURE(QuitWithF9(p));
}

}  // namespace
}  // namespace krx::e2e
