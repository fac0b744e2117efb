// Request files under real faults: a write the system refuses part way (the file size limit stands
// in for a full disk: the kernel fails the write itself) and a process killed while it writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "drive/headless.hpp"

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
}

}  // namespace
}  // namespace krx::test
