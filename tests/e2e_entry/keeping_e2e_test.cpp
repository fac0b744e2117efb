// The real entry program in a pseudo-terminal, ended from outside while requests are posted only
// in memory: the window closed (a hang-up), the terminal gone with hang-ups ignored, and CTRL-C on
// the window-size screen. Each time the requests are in CLIENT.DAT afterwards and the terminal is
// given back. And one office folder runs one copy of the system at a time.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "drive/pty_program.hpp"
#include "drive/work_dir.hpp"
#include "platform/base/version.hpp"

namespace krx::e2e {

// A file read whole would take some 100 MB or more; the bounded read a few. The sanitizers' own
// shadow memory and quarantine add some tens of MB to every process.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kMostResidentKb = 150 * 1024;
#else
constexpr long kMostResidentKb = 50 * 1024;
#endif

namespace {

// krx1 started by its own name with one consumer posted and a second one keyed on the form.
std::unique_ptr<PtyProgram> TwoConsumersKeyed(const WorkDir& work, const Launch& launch) {
    auto p = std::make_unique<PtyProgram>(launch);
    EXPECT_TRUE(p->WaitForText(14, 19, "Create new data (Y/N):Y")) << p->Dump();
    EXPECT_TRUE(p->WaitForCursor(14, 41)) << p->Dump();
    p->Type("\r");
    EXPECT_TRUE(p->WaitForCursor(6, 16)) << p->Dump();
    const std::string rest = "john\r\r\r123456789" + std::string(10, '\r') + "springfield\ril62701";
    p->Type("smith\r" + rest);
    EXPECT_TRUE(p->WaitForText(16, 58, "62701")) << p->Dump();
    p->Key(VTERM_KEY_ESCAPE);
    EXPECT_TRUE(p->WaitForText(16, 58, "     ")) << p->Dump();
    p->Type("jones\r" + rest);
    EXPECT_TRUE(p->WaitForText(16, 58, "62701")) << p->Dump();
    EXPECT_FALSE(work.Read("CLIENT.DAT"));
    return p;
}

void ExpectBothWritten(const WorkDir& work) {
    auto written = work.Read("CLIENT.DAT");
    ASSERT_TRUE(written);
    ASSERT_EQ(written->size() % 2, 0u);
    EXPECT_EQ(written->substr(0, 7), "SMITH\r\n");
    EXPECT_EQ(written->substr(written->size() / 2, 7), "JONES\r\n") << "the second request, as F9 posts it";
}

TEST(KeptOnEnding, AHangUpWritesThePostedRequests) {
    WorkDir work;
    work.WriteDemoSetup();
    auto p = TwoConsumersKeyed(work, Launch(KrxProgram(1)).In(work.path()));
    p->Signal(SIGHUP);
    auto status = p->WaitExit();
    ASSERT_TRUE(status) << p->Dump();
    EXPECT_EQ(status->signal, SIGHUP) << status->Describe();
    EXPECT_EQ(p->RestoreProblems(), "");
    ExpectBothWritten(work);
}

TEST(KeptOnEnding, CtrlCOnTheWindowSizeScreenWritesThePostedRequests) {
    WorkDir work;
    work.WriteDemoSetup();
    auto p = TwoConsumersKeyed(work, Launch(KrxProgram(1)).In(work.path()));
    p->Resize(20, 60);
    ASSERT_TRUE(p->WaitForTextAnywhere("CTRL-C ends the program.")) << p->Dump();
    p->Ctrl('c');
    auto status = p->WaitExit();
    ASSERT_TRUE(status) << p->Dump();
    EXPECT_EQ(status->signal, SIGINT) << status->Describe();
    EXPECT_EQ(p->RestoreProblems(), "");
    ExpectBothWritten(work);
}

// A request keyed halfway (no city yet) fails its checks and cannot be posted: CTRL-C on the
// window-size screen saves it aside, the note says where, and the next start names it.
TEST(KeptOnEnding, CtrlCOnTheWindowSizeScreenSavesAHalfKeyedRequest) {
    WorkDir work;
    work.WriteDemoSetup();
    {
        PtyProgram p(Launch(KrxProgram(1)).In(work.path()));
        ASSERT_TRUE(p.WaitForText(14, 19, "Create new data (Y/N):Y")) << p.Dump();
        ASSERT_TRUE(p.WaitForCursor(14, 41)) << p.Dump();
        p.Type("\r");
        ASSERT_TRUE(p.WaitForCursor(6, 16)) << p.Dump();
        p.Type("smith\rjohn\r\r\r123456789");
        ASSERT_TRUE(p.WaitForText(10, 16, "123-45-6789")) << p.Dump();
        p.Resize(20, 60);
        ASSERT_TRUE(p.WaitForTextAnywhere("CTRL-C ends the program.")) << p.Dump();
        p.Ctrl('c');
        auto status = p.WaitExit();
        ASSERT_TRUE(status) << p.Dump();
        EXPECT_EQ(status->signal, SIGINT) << status->Describe();
        EXPECT_EQ(p.RestoreProblems(), "");
        EXPECT_TRUE(p.WaitForTextAnywhere("/CLIENT.DAT.save")) << p.Dump();  // the note, once given back
    }
    std::vector<std::string> half(27);
    half[0] = "SMITH";
    half[1] = "JOHN";
    half[4] = "123-45-6789";
    std::string lines;
    for (const auto& l : half) lines += l + "\r\n";
    EXPECT_EQ(work.Read("CLIENT.DAT.save").value_or("(none)"), lines);
    EXPECT_EQ(work.Read("CLIENT.DAT").value_or("(none)"), "") << "nothing posted";

    PtyProgram next(Launch(KrxProgram(1)).In(work.path()));
    EXPECT_TRUE(
        next.WaitForTextAnywhere("- CLIENT.DAT.save keeps what was keyed when the system was ended from"))
        << next.Dump();
}

// Started with hang-ups ignored (as nohup does), the program learns of the closed window only from
// reading its keys.
TEST(KeptOnEnding, TheTerminalGoneWritesThePostedRequests) {
    WorkDir work;
    work.WriteDemoSetup();
    auto p = TwoConsumersKeyed(
        work, Launch("/bin/sh").Args({"-c", "trap '' HUP; exec " + KrxProgram(1)}).In(work.path()));
    p->HangUp();
    auto status = p->WaitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->signal, SIGHUP) << status->Describe();
    ExpectBothWritten(work);
}

// A request file of 100 MB (a million copies of one request) fails to load at its 201st request,
// read no further than that, and is kept aside whole; the program's memory stays a few MB.
TEST(LoadFailure, AHundredMegabyteRequestFileFailsInAFewMegabytes) {
    WorkDir work;
    work.WriteDemoSetup();
    std::string request = "SMITH\r\nJOHN\r\n\r\n\r\n123-45-6789\r\n";
    for (int field = 6; field <= 27; ++field) request += field == 16 ? "SPRINGFIELD\r\n" : "\r\n";
    const size_t copies = 100'000'000 / request.size() + 1;
    {
        std::string block;
        for (int i = 0; i < 1000; ++i) block += request;
        std::ofstream out(work.Path("CLIENT.DAT"), std::ios::binary);
        for (size_t i = 0; i < copies / 1000; ++i) out << block;
        ASSERT_TRUE(out);
    }
    const auto size = std::filesystem::file_size(work.Path("CLIENT.DAT"));
    ASSERT_GE(size, 100'000'000u - 1000 * request.size());

    PtyProgram p(Launch(KrxProgram(1)).In(work.path()));
    ASSERT_TRUE(p.WaitForText(14, 19, "Create new data (Y/N):Y")) << p.Dump();
    p.Type("n\r");
    ASSERT_TRUE(p.WaitForTextAnywhere("An error was encountered while loading that file", 30)) << p.Dump();
    ASSERT_TRUE(p.WaitForTextAnywhere(
        "CLIENT.DAT holds more than 200 requests (request 201 begins at line 5401)", 30))
        << p.Dump();
    auto peak_kb = p.StatusValue("VmHWM");
    ASSERT_TRUE(peak_kb);
    EXPECT_LT(*peak_kb, kMostResidentKb) << "peak resident memory in kB";
    EXPECT_TRUE(p.WaitForTextAnywhere("The file was kept as CLIENT.DAT.damaged")) << p.Dump();
    EXPECT_EQ(std::filesystem::file_size(work.Path("CLIENT.DAT.damaged")), size);
    EXPECT_EQ(std::filesystem::file_size(work.Path("CLIENT.DAT")), size) << "the file itself is untouched";
}

TEST(OfficeFolder, ASecondCopyIsRefusedAndACrashedOneBlocksNothing) {
    WorkDir work;
    work.WriteDemoSetup();
    PtyProgram first(Launch(KrxProgram(0)).Args({"CREDIT"}).In(work.path()));
    ASSERT_TRUE(first.WaitForText(5, 42, kVersion)) << first.Dump();

    PtyProgram second(Launch(KrxProgram(1)).Argv0("krx1").In(work.path()));
    auto refused = second.WaitExit();
    ASSERT_TRUE(refused) << second.Dump();
    EXPECT_EQ(refused->code, 1) << refused->Describe();
    EXPECT_TRUE(second.WaitForTextAnywhere("krx1: The system is already in use in this folder (process " +
                                           std::to_string(first.pid()) + ")"))
        << second.Dump();
    EXPECT_TRUE(first.Running()) << "the first copy is untouched";

    first.Signal(SIGKILL);
    ASSERT_TRUE(first.WaitExit());
    PtyProgram third(Launch(KrxProgram(0)).Args({"CREDIT"}).In(work.path()));
    EXPECT_TRUE(third.WaitForText(5, 42, kVersion)) << third.Dump();
}

}  // namespace
}  // namespace krx::e2e
