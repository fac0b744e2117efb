// Request files under real faults: a write the system refuses part way (the file size limit stands
// in for a full disk: the kernel fails the write itself) and a process killed while it writes, whose
// temporaries the next start removes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "drive/headless.hpp"
#include "requests/own_temporaries.hpp"

namespace krx::test {
namespace {

std::vector<std::string> Lines(char fill, int n) {
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back(std::string(20, fill) + std::to_string(i));
    return lines;
}

std::string Bytes(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += l + "\r\n";
    return out;
}

// Runs body with writes limited to `limit` bytes per file; SIGXFSZ is ignored so the write fails
// with EFBIG instead of killing the process.
template <typename F>
void WithFileSizeLimit(rlim_t limit, F body) {
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small{limit, old.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    body();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, old_handler);
}

TEST(FileFaults, AWriteRefusedPartWayLeavesTheOldFileAndItsBackup) {
    Headless h;
    WriteOptions secret{0600, FileMode::Always, true};
    ASSERT_TRUE(h.files.WriteLines("CLIENT.DAT", Lines('a', 10), secret).ok());
    ASSERT_TRUE(h.files.WriteLines("CLIENT.DAT", Lines('b', 10), secret).ok());
    FileResult why;
    WithFileSizeLimit(4096, [&] { why = h.files.WriteLines("CLIENT.DAT", Lines('c', 2000), secret); });
    EXPECT_EQ(why.Reason(), "File too large");
    EXPECT_EQ(*h.ReadFile("CLIENT.DAT"), Bytes(Lines('b', 10)));
    EXPECT_EQ(*h.ReadFile("CLIENT.BAK"), Bytes(Lines('a', 10)));
    EXPECT_EQ(h.Listing(), "CLIENT.BAK CLIENT.DAT HELP.DAT") << "no temporary is left";
}

TEST(FileFaults, KilledAtAnyMomentOfAWriteLeavesTheOldOrTheNewFile) {
    Headless h;
    const auto a = Lines('a', 3000), b = Lines('b', 3000);  // large enough that a write takes a while
    WriteOptions secret{0600, FileMode::Always, true};
    ASSERT_TRUE(h.files.WriteLines("CLIENT.DAT", a, secret).ok());
    std::mt19937 rng(7);
    for (int round = 0; round < 25; ++round) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) h.files.WriteLines("CLIENT.DAT", i % 2 ? a : b, secret);
        }
        ::usleep(std::uniform_int_distribution<useconds_t>(200, 20000)(rng));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        std::string now = h.ReadFile("CLIENT.DAT").value_or("missing");
        EXPECT_TRUE(now == Bytes(a) || now == Bytes(b))
            << "round " << round << ": " << now.size() << " bytes";
        std::string bak = h.ReadFile("CLIENT.BAK").value_or(Bytes(a));
        EXPECT_TRUE(bak == Bytes(a) || bak == Bytes(b))
            << "round " << round << ": backup " << bak.size() << " bytes";
    }
    // What the killed writes left behind, whole copies of the requests, goes at the next start.
    RemoveOwnLeftOvers(h.files);
    EXPECT_EQ(h.Listing(), "CLIENT.BAK CLIENT.DAT HELP.DAT");
}

// The start removes the temporaries of the system's own files, in the office folder and the drive
// folders, and names how many; a name that only looks like one, a link, anything that is not a
// regular file and a temporary that a running copy holds are left alone.
TEST(LeftOverTemporaries, OnlyTheSystemsOwnUnheldTemporariesAreRemoved) {
    Headless h;
    h.settings.Set("B", h.Path("drive-b"));
    const std::vector<std::string> removed = {".CLIENT.BAK.x9Y8z7",           ".CLIENT.DAT.Ab12Cd",
                                              ".CLIENT.DAT.damaged.2.QwErTy", ".DEFAULT.DAT.000000",
                                              ".SOCSEC.DAT.save.ABCDEF",      "drive-b/.DECODE.DAT.zzzzzz"};
    const std::vector<std::string> look_alikes = {".CLIENT.DAT.Ab12C",
                                                  ".CLIENT.DAT.Ab12Cde",
                                                  ".CLIENT.DAT.Ab-2Cd",
                                                  ".NOTES.TXT.Ab12Cd",
                                                  "CLIENT.DAT.Ab12Cd",
                                                  ".client.dat.Ab12Cd",
                                                  ".CLIENT.DAT.damaged.1.Ab12Cd",
                                                  ".CLIENT.DAT.damaged.02.Ab12Cd",
                                                  ".CLIENT.DAT.damaged.100.Ab12Cd",
                                                  ".KRX.LCK.Ab12Cd",
                                                  "drive-b/.CLIENT.DAT.Ab12C"};
    for (const auto& name : removed) h.WriteFile(name, "SMITH\r\n123-45-6789\r\n");
    for (const auto& name : look_alikes) h.WriteFile(name, "not ours\r\n");
    h.WriteFile("victim", "the victim\r\n");
    std::filesystem::create_symlink(h.Path("victim"), h.Path(".CLIENT.DAT.Link12"));
    std::filesystem::create_directory(h.Path(".CLIENT.DAT.Dir123"));
    ASSERT_EQ(::mkfifo(h.Path(".CLIENT.DAT.Fifo12").c_str(), 0600), 0);
    h.WriteFile(".CLIENT.DAT.Held12", "being written\r\n");
    int held = ::open(h.Path(".CLIENT.DAT.Held12").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);  // as the copy writing it holds it

    std::vector<std::string> report = RemoveOwnLeftOvers(h.files);
    ASSERT_EQ(report.size(), 1u);
    EXPECT_EQ(report[0],
              "Removed 6 temporary files left by saves that were cut short: " + h.Path(removed[0]) + ", " +
                  h.Path(removed[1]) + ", " + h.Path(removed[2]) + " and 3 more");
    for (const auto& name : removed) EXPECT_FALSE(h.ReadFile(name)) << name;
    for (const auto& name : look_alikes) EXPECT_EQ(h.ReadFile(name), "not ours\r\n") << name;
    EXPECT_EQ(h.ReadFile(".CLIENT.DAT.Link12"), "the victim\r\n") << "the link and its target stay";
    EXPECT_TRUE(std::filesystem::is_directory(h.Path(".CLIENT.DAT.Dir123")));
    EXPECT_TRUE(std::filesystem::is_fifo(h.Path(".CLIENT.DAT.Fifo12")));
    EXPECT_EQ(h.ReadFile(".CLIENT.DAT.Held12"), "being written\r\n");

    EXPECT_EQ(RemoveOwnLeftOvers(h.files), std::vector<std::string>{}) << "nothing left to say";
    ::close(held);  // its writer gone without putting it in place
    EXPECT_EQ(RemoveOwnLeftOvers(h.files),
              std::vector<std::string>{"Removed a temporary file left by a save that was cut short: " +
                                       h.Path(".CLIENT.DAT.Held12")});
}

}  // namespace
}  // namespace krx::test
