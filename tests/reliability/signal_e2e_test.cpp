// A signal to krx4 in the middle of a call (the operator's window closed, a shutdown, a kill from
// another terminal): the port is given back (the bureau sees DTR drop, no lock file is left), the
// terminal is restored, and every request file and its backup is as it was, byte for byte. A
// process killed outright cannot clean up: its lock file names a process that is gone, and the
// next call takes the port over.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <string_view>

#include "tests/e2e_line/bureau_process.hpp"
#include "tests/reliability/office_call.hpp"

namespace krx::e2e {
namespace {

// A bureau that leaves krx4 waiting on line for its sign-on prompt (the line is up from the start).
std::unique_ptr<BureauProcess> SilentBureau(const WorkDir& work) {
    std::vector<std::string> options = kBureauLogin;
    options.insert(options.end(), {"--online", "--no-signon", "--log", work.Path("bureau.log")});
    return std::make_unique<BureauProcess>(options);
}

// krx4 started for a call with the operator dialling, taken on line.
std::unique_ptr<PtyProgram> OnLine(const WorkDir& work) {
    auto krx4 = StartCall(work);
    EXPECT_TRUE(krx4->WaitForTextAnywhere("Waiting for carrier; press any key when ready")) << krx4->Dump();
    krx4->Type(" ");
    EXPECT_TRUE(krx4->WaitForTextAnywhere("Waiting for Login Prompt")) << krx4->Dump();
    EXPECT_TRUE(WaitForFileText(work, "bureau.log", "to modem    {CR}")) << *work.Read("bureau.log");
    return krx4;
}

class SignalDuringACall : public ::testing::TestWithParam<int> {};

TEST_P(SignalDuringACall, GivesThePortBackRestoresTheTerminalAndKeepsTheFiles) {
    WorkDir work;
    auto bureau = SilentBureau(work);
    WriteOffice(work, bureau->device(), false);
    auto krx4 = OnLine(work);
    ASSERT_EQ(LockFiles(work).size(), 1u);

    krx4->Signal(GetParam());
    auto status = krx4->WaitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->signal, GetParam()) << status->Describe();
    EXPECT_EQ(krx4->RestoreProblems(), "");
    EXPECT_TRUE(LockFiles(work).empty());
    EXPECT_TRUE(WaitForFileText(work, "bureau.log", "port closed (DTR down)")) << *work.Read("bureau.log");
    for (const auto& [name, contents] : OfficeRequestFiles()) EXPECT_EQ(work.Read(name), contents) << name;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringACall, ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return std::string(sigabbrev_np(p.param));
                         });

// At the key wait for the carrier the port is open: the call ends as its own ending, recorded, before
// the process ends by the signal.
TEST(SignalWhileWaitingForCarrier, EndsTheCallRecordedThenTheProcess) {
    WorkDir work;
    auto bureau = SilentBureau(work);
    WriteOffice(work, bureau->device(), false);
    auto krx4 = StartCall(work, "CREDIT", {{"KRX_LOG", "session.log"}});
    ASSERT_TRUE(krx4->WaitForTextAnywhere("Waiting for carrier; press any key when ready")) << krx4->Dump();
    krx4->Signal(SIGTERM);
    auto status = krx4->WaitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->signal, SIGTERM) << status->Describe();
    EXPECT_TRUE(LockFiles(work).empty());
    EXPECT_NE(work.Read("session.log").value_or("").find("call ended: SIGTERM, line closed, system ended"),
              std::string::npos)
        << work.Read("session.log").value_or("no session log");
}

// A bureau that sends the first characters of its report at once and then pauses for a minute, as
// a slow line does: krx4 is in the middle of a reply.
std::unique_ptr<BureauProcess> SlowBureau(const WorkDir& work, int burst) {
    std::vector<std::string> options = kBureauLogin;
    options.insert(options.end(), {"--online", "--char-time", "0", "--burst", std::to_string(burst) + ":60",
                                   "--log", work.Path("bureau.log")});
    return std::make_unique<BureauProcess>(options);
}

// The lines of a file, line ends removed.
std::vector<std::string> FileLines(const WorkDir& work, const std::string& name) {
    std::vector<std::string> lines;
    std::string text = work.Read(name).value_or("");
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start - (end > start && text[end - 1] == '\r')));
    return lines;
}

// What the session log says krx4 received after it sent its request.
std::vector<std::string> ReceivedAfterTheRequest(const WorkDir& work) {
    std::vector<std::string> received;
    bool receiving = false;
    for (const std::string& line : FileLines(work, "session.log")) {
        std::string_view entry = std::string_view(line).substr(std::min<size_t>(line.size(), 30));
        if (entry == "note     status: Receiving") receiving = true;
        if (receiving && entry.starts_with("received ")) received.emplace_back(entry.substr(9));
    }
    return received;
}

struct CutBySignal {
    int signal;
    // Characters of the reply before its pause: fewer than one READCOM takes (nothing of the reply
    // printed yet), or more (its first lines printed, the rest held).
    int burst;
    // The terminal window closed rather than the signal sent: the terminal hangs up.
    bool window_closed = false;
};
std::string NameOf(const CutBySignal& c) {
    return (c.window_closed ? "WindowClosed" : std::string(sigabbrev_np(c.signal))) + std::to_string(c.burst);
}
void PrintTo(const CutBySignal& c, std::ostream* os) { *os << NameOf(c); }

class SignalDuringAReply : public ::testing::TestWithParam<CutBySignal> {};

TEST_P(SignalDuringAReply, PrintsWhatCameAndTheIncompleteLineThenEndsByTheSignal) {
    const CutBySignal& c = GetParam();
    WorkDir work;
    auto bureau = SlowBureau(work, c.burst);
    WriteOffice(work, bureau->device(), false);
    // The session log keeps the numbers whole here, so its received lines compare with the printer's.
    auto krx4 = StartCall(work, "CREDIT", {{"KRX_LOG", "session.log"}, {"KRX_LOGSSN", "full"}});
    ASSERT_TRUE(krx4->WaitForTextAnywhere("Waiting for carrier; press any key when ready")) << krx4->Dump();
    krx4->Type(" ");
    // krx4 has taken in the report's first lines (the session log has them), and the bureau pauses.
    ASSERT_TRUE(WaitForFileText(work, "session.log", "received IDENTIFICATION SENT", 30))
        << work.Read("session.log").value_or("no session log");

    auto signalled = std::chrono::steady_clock::now();
    if (c.window_closed)
        krx4->HangUp();
    else
        krx4->Signal(c.signal);
    auto status = krx4->WaitExit();
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->signal, c.signal) << status->Describe();
    EXPECT_FALSE(status->core_dumped);
    EXPECT_LT(took, 2.0);  // no hang-up sequence, no message waits
    EXPECT_TRUE(LockFiles(work).empty());
    if (!c.window_closed) {
        EXPECT_EQ(krx4->RestoreProblems(), "");
    }
    EXPECT_TRUE(WaitForFileText(work, "bureau.log", "port closed (DTR down)")) << *work.Read("bureau.log");

    // The request, then every line of the reply that krx4 had taken in, the unfinished last one
    // too, and the line that says the reply is incomplete.
    std::vector<std::string> printed = FileLines(work, "LPT1.TXT");
    auto request_end = std::find(printed.begin(), printed.end(), "ID-SSS-123-45-6789,BDS-01/02/50.");
    ASSERT_NE(request_end, printed.end()) << *work.Read("LPT1.TXT");
    ASSERT_EQ(printed.back(), "*** The reply is incomplete: the call was ended ***")
        << *work.Read("LPT1.TXT");
    std::vector<std::string> reply;
    std::copy_if(request_end + 1, printed.end() - 1, std::back_inserter(reply),
                 [](const std::string& line) { return !line.empty(); });
    std::vector<std::string> received = ReceivedAfterTheRequest(work);
    EXPECT_EQ(reply, received);
    ASSERT_GE(reply.size(), 6u);
    EXPECT_EQ(reply[2], "CONSUMER: DOE, JOHN Q");
    EXPECT_EQ(std::find(reply.begin(), reply.end(), "END OF REPORT"), reply.end());
    std::string ended =
        "call ended: SIG" + std::string(sigabbrev_np(c.signal)) + ", line closed, system ended";
    EXPECT_NE(work.Read("session.log").value_or("").find(ended), std::string::npos) << ended;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringAReply,
                         ::testing::Values(CutBySignal{SIGTERM, 200}, CutBySignal{SIGHUP, 200},
                                           CutBySignal{SIGINT, 200}, CutBySignal{SIGQUIT, 200},
                                           CutBySignal{SIGTERM, 400}, CutBySignal{SIGHUP, 200, true}),
                         [](const ::testing::TestParamInfo<CutBySignal>& p) { return NameOf(p.param); });

TEST(KilledDuringACall, TheStaleLockIsTakenOverByTheNextCall) {
    WorkDir work;
    auto bureau = SilentBureau(work);
    WriteOffice(work, bureau->device(), false);
    auto first = OnLine(work);
    first->Signal(SIGKILL);
    ASSERT_TRUE(first->WaitExit());
    ASSERT_EQ(LockFiles(work).size(), 1u);  // nothing can run on SIGKILL

    auto second = StartCall(work);
    EXPECT_TRUE(second->WaitForTextAnywhere("Waiting for carrier; press any key when ready"))
        << second->Dump();
    EXPECT_EQ(second->Dump().find("Could not open"), std::string::npos);
    second->Signal(SIGTERM);
    ASSERT_TRUE(second->WaitExit());
    EXPECT_TRUE(LockFiles(work).empty());
}

}  // namespace
}  // namespace krx::e2e
