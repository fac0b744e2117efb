// A signal to krx4 in the middle of a call (the operator's window closed, a shutdown, a kill from
// another terminal): the port is given back (the bureau sees DTR drop, no lock file is left), the
// terminal is restored, and every request file and its backup is as it was, byte for byte. A
// process killed outright cannot clean up: its lock file names a process that is gone, and the
// next call takes the port over.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>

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

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringACall, ::testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return std::string(sigabbrev_np(p.param));
                         });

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
