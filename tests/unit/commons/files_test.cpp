#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/harness/headless.hpp"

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

}  // namespace
}  // namespace krx::test
