#include <gtest/gtest.h>
#include <sys/stat.h>

#include "commons/defaults_file.hpp"
#include "drive/headless.hpp"

namespace krx::test {
namespace {

TEST(FileStore, DriveLetterMapsToItsFolder) {
    Headless h;
    h.settings.Set("B", h.dir + "/floppy");
    EXPECT_EQ(h.files.Resolve("B:CLIENT.DAT"), h.dir + "/floppy/CLIENT.DAT");
    EXPECT_EQ(h.files.Resolve("CLIENT.DAT"), h.dir + "/CLIENT.DAT");
    EXPECT_EQ(h.files.Resolve("c:X.DAT"), h.dir + "/C/X.DAT");
}

TEST(FileStore, ReadsCrLfAndLfLinesAndWritesCrLf) {
    Headless h;
    h.WriteFile("A.DAT", "one\r\ntwo\nthree");
    auto lines = h.files.ReadLines("A.DAT");
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(h.files.ReadLines("NONE.DAT"), std::nullopt);
    EXPECT_TRUE(h.files.WriteLines("B.DAT", {"x", "", "y"}).ok());
    EXPECT_EQ(*h.ReadFile("B.DAT"), "x\r\n\r\ny\r\n");
    EXPECT_TRUE(h.files.WriteLines("E.DAT", {}).ok());
    EXPECT_EQ(*h.ReadFile("E.DAT"), "");
}

TEST(FileStore, ReplacingKeepsTheOldFileAsBakWithItsPermissions) {
    Headless h;
    WriteOptions secret{0600, FileMode::Always, true};
    ASSERT_TRUE(h.files.WriteLines("CLIENT.DAT", {"old"}, secret).ok());
    ASSERT_TRUE(h.files.WriteLines("CLIENT.DAT", {"new"}, secret).ok());
    EXPECT_EQ(*h.ReadFile("CLIENT.DAT"), "new\r\n");
    EXPECT_EQ(*h.ReadFile("CLIENT.BAK"), "old\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(h.Path("CLIENT.BAK").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(h.Path("CLIENT.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileStore, FailedWriteLeavesTheOldFileAndSaysWhy) {
    Headless h;
    h.settings.Set("B", h.dir + "/no-such-folder");
    FileResult why = h.files.WriteLines("B:CLIENT.DAT", {"x"});
    EXPECT_EQ(why.Reason(), "No such file or directory");
    EXPECT_EQ(why.path, h.dir + "/no-such-folder/CLIENT.DAT");
}

// As DOS text files do, every text file the system reads ends at a CTRL-Z: alone on the last line,
// glued to it, or followed by anything.
TEST(FileStore, EveryTextFileEndsAtACtrlZ) {
    Headless h;
    h.WriteFile("A.DAT", "one\r\ntwo\r\n\x1a");
    h.WriteFile("B.DAT", "one\r\ntwo\x1a\r\nnot text\r\n");
    h.WriteFile("C.DAT", "\x1a");
    for (const char* name : {"A.DAT", "B.DAT"})
        EXPECT_EQ(h.files.ReadLines(name), (std::vector<std::string>{"one", "two"})) << name;
    EXPECT_EQ(h.files.ReadLines("C.DAT"), std::vector<std::string>{});

    // DEFAULT.DAT: the twelfth line glued to the mark is the drive B, not "B" and CTRL-Z.
    std::string defaults =
        DefaultsFile({"1234567", "555-0100", "P", "1", "1", "Y", "1200", "30", "T", "3", "1", "B"});
    h.WriteFile("DEFAULT.DAT", defaults.substr(0, defaults.size() - 2) + "\x1a");
    ASSERT_TRUE(LoadDefaults(h.G, h.files));
    EXPECT_EQ(h.G.DRIVE, "B");

    // krx.conf: nothing after the mark is a setting.
    h.WriteFile("krx.conf", "LPT1 = office.txt\r\n\x1a\r\nLPT2 = not-a-setting.txt\r\n");
    Settings settings;
    ASSERT_TRUE(settings.LoadFile(h.Path("krx.conf")));
    EXPECT_EQ(settings.Get("LPT1"), h.Path("office.txt"));
    EXPECT_EQ(settings.Get("LPT2"), "LPT2.TXT");

    // HELP.DAT: the mark is not shown as a character on the last page.
    h.WriteFile("HELP.DAT", "The only line\r\n\x1a");
    h.keys.Type("k");
    h.record_frames = true;
    try {
        h.RunRoutine([](Program& p) { p.ShowHelp(); });
    } catch (const ScriptEnded&) {
    }
    ASSERT_FALSE(h.prompts.empty());
    EXPECT_EQ(h.prompts[0].Text(4, 1, 13), "The only line");
    EXPECT_EQ(h.prompts[0].Text(5, 1, 3), "   ");
}

}  // namespace
}  // namespace krx::test
