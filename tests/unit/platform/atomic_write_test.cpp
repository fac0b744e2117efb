// Whole-file writes in a folder other people may write to: a name planted as a link is never
// followed, modes are what the kind of file asks for whatever the umask, and a file that would
// not change is left as it is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "drive/headless.hpp"

namespace krx::test {
namespace {

// Writes with these options are expected to force 0600 onto an existing file and to keep the
// former content as CLIENT.BAK; the default options do neither.
const WriteOptions kRequestFile{0600, FileMode::Always, true};

bool IsRegular(const Headless& h, const std::string& name) {
    // lstat looks at the name itself; stat would follow a link left in place and report its
    // regular target.
    struct stat st {};
    return ::lstat(h.Path(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Every name a write ever used, and the files themselves, planted as links to a victim outside the
// files of the system, or to a name that does not exist yet.
TEST(AtomicWrite, PlantedLinksAreNeitherFollowedNorKept) {
    Headless h;
    h.WriteFile("victim", "the victim\n");
    ::chmod(h.Path("victim").c_str(), 0644);
    for (const char* name :
         {"DEFAULT.DAT", "DEFAULT.DAT.tmp", "CLIENT.DAT", "CLIENT.DAT.tmp", "CLIENT.BAK", "CLIENT.BAK.tmp"})
        std::filesystem::create_symlink(h.Path("victim"), h.Path(name));
    // A dangling link: a write that followed it would create the target, which is checked for
    // below.
    std::filesystem::create_symlink(h.Path("made-through-a-link"), h.Path("DECODE.DAT.tmp"));

    ASSERT_TRUE(h.files.WriteLines("CLIENT.DAT", {"FIRST"}, kRequestFile).ok());
    // The second write is the one that makes a backup: the first finds only a planted link under
    // CLIENT.DAT, the second finds FIRST.
    ASSERT_TRUE(h.files.WriteLines("CLIENT.DAT", {"SECOND"}, kRequestFile).ok());
    ASSERT_TRUE(h.files.WriteLines("DEFAULT.DAT", {"1234567"}).ok());
    ASSERT_TRUE(h.files.WriteLines("DECODE.DAT", {"X"}, kRequestFile).ok());

    EXPECT_EQ(h.ReadFile("victim"), "the victim\n");
    // 0644 differs from the 0600 the writes ask for, so a mode change made through a link would
    // show here.
    EXPECT_EQ(h.ModeOf("victim"), 0644);
    EXPECT_FALSE(std::filesystem::exists(h.Path("made-through-a-link")));
    for (const char* name : {"CLIENT.DAT", "CLIENT.BAK", "DEFAULT.DAT", "DECODE.DAT"})
        EXPECT_TRUE(IsRegular(h, name)) << name;
    EXPECT_EQ(h.ReadFile("CLIENT.DAT"), "SECOND\r\n");
    EXPECT_EQ(h.ReadFile("CLIENT.BAK"), "FIRST\r\n") << "a planted link is no file to keep";
    EXPECT_EQ(h.ModeOf("CLIENT.DAT"), 0600);
    EXPECT_EQ(h.ModeOf("DEFAULT.DAT"), 0600);
}

TEST(AtomicWrite, ModesHoldUnderAStrictUmaskAndAReadOnlyFileIsNotReplaced) {
    // The mask strips group and other bits: a file created with 0640 would come out as 0600, so
    // the case that keeps 0640 passes only if the mode is set regardless of the umask.
    mode_t umask_before = ::umask(077);
    struct Case {
        std::string name;
        int mode_before;  // -1: no file yet
        // Chooses CLIENT.DAT with kRequestFile, or else DEFAULT.DAT with the default options.
        bool request;
        bool same_bytes;
        // The errno expected from the write, 0 for success. A read-only file refuses only a
        // change: at 0400 the same bytes give 0, different ones EACCES.
        int error;
        int mode_after;
        int bak_mode;  // -1: no .BAK
    } cases[] = {
        {"new DEFAULT.DAT", -1, false, false, 0, 0600, -1},
        {"DEFAULT.DAT at 0600", 0600, false, false, 0, 0600, -1},
        {"DEFAULT.DAT at 0640 keeps it", 0640, false, false, 0, 0640, -1},
        {"new request file", -1, true, false, 0, 0600, -1},
        {"request file at 0644", 0644, true, false, 0, 0600, 0600},
        {"unchanged request file at 0644", 0644, true, true, 0, 0600, -1},
        {"unchanged read-only request file", 0400, true, true, 0, 0400, -1},
        {"read-only request file", 0400, true, false, EACCES, 0400, -1},
        {"read-only DEFAULT.DAT", 0444, false, false, EACCES, 0444, -1},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, so that no file or backup carries over to the next.
        Headless h;
        std::string name = c.request ? "CLIENT.DAT" : "DEFAULT.DAT";
        if (c.mode_before >= 0) {
            h.WriteFile(name, "BEFORE\r\n");
            ::chmod(h.Path(name).c_str(), static_cast<mode_t>(c.mode_before));
        }
        // WriteLines ends each line with CR LF, so "BEFORE" yields exactly the bytes put there
        // above and counts as unchanged. Such a write makes no backup, yet a request file at 0644
        // still goes to 0600.
        FileResult written = h.files.WriteLines(name, {c.same_bytes ? "BEFORE" : "AFTER"},
                                                c.request ? kRequestFile : WriteOptions{});
        EXPECT_EQ(written.error, c.error) << c.name;
        EXPECT_EQ(h.ModeOf(name), c.mode_after) << c.name;
        EXPECT_EQ(h.ModeOf("CLIENT.BAK"), c.bak_mode) << c.name;
        // A refused write must leave the old content, just as an unchanged one does.
        std::string now = c.error != 0 || c.same_bytes ? "BEFORE\r\n" : "AFTER\r\n";
        EXPECT_EQ(h.ReadFile(name), now) << c.name;
    }
    ::umask(umask_before);
}

// CreateNew must fail with EEXIST for a regular file, a link to a file and a link to nothing
// alike, and leave what stands behind each name untouched.
TEST(AtomicWrite, ANewFileNeverTakesANameAlreadyThere) {
    Headless h;
    h.WriteFile("victim", "the victim\n");
    h.WriteFile("TAKEN", "before\n");
    std::filesystem::create_symlink(h.Path("victim"), h.Path("LINKED"));
    std::filesystem::create_symlink(h.Path("made-through-a-link"), h.Path("DANGLING"));
    for (const char* name : {"TAKEN", "LINKED", "DANGLING"})
        EXPECT_EQ(h.files.CreateNew(name, "new\n").error, EEXIST) << name;
    EXPECT_EQ(h.ReadFile("TAKEN"), "before\n");
    EXPECT_EQ(h.ReadFile("victim"), "the victim\n");
    EXPECT_FALSE(std::filesystem::exists(h.Path("made-through-a-link")));

    ASSERT_TRUE(h.files.CreateNew("FRESH", "new\n", 0600).ok());
    EXPECT_EQ(h.ReadFile("FRESH"), "new\n");
    EXPECT_EQ(h.ModeOf("FRESH"), 0600);
    // The planted links are still listed, so the refused calls did not remove them either.
    EXPECT_EQ(h.Listing(), "DANGLING FRESH HELP.DAT LINKED TAKEN victim") << "no temporary is left";
}

}  // namespace
}  // namespace krx::test
