// A whole call in real time: krx4 started on its own, its access form typed at a terminal, the
// modem check, dialling and log-in against the simulated modem and bureau, and the hang-up, with
// the bureau's log showing what crossed the line. Once against krx-bureau on a pseudo-terminal,
// once against the built-in simulator of the demo setup (COM1 = sim).
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/pty_program.hpp"
#include "tests/e2e/work_dir.hpp"
#include "tests/e2e_line/bureau_process.hpp"

namespace krx::e2e {
namespace {

const char* const kBureauOptions = "--member 1234567 --code 4321 --connect-delay 2";

// Runs the call in a working directory whose krx.conf puts `com1` on COM1 (plus `extra` lines).
void CallAndCheck(WorkDir& work, const std::string& com1, const std::string& extra) {
    work.WriteLines("DEFAULT.DAT", {"1234567", "5551212", "1", "1", "1", "Y", "1200", "10", "T", "2", "0", ""});
    work.Write("krx.conf", "SCREENS = " + SourceDir() + "/screens\nCOM1 = " + com1 + "\nLOCKDIR = " + work.path() +
                               "\nLPT1 = " + work.Path("LPT1.TXT") + "\n" + extra);

    PtyProgram krx4(Launch(KrxProgram(4)).In(work.path()));
    ASSERT_TRUE(krx4.WaitForTextAnywhere("DEBUG (Y/N):")) << krx4.Dump();
    krx4.Type("N\r");
    ASSERT_TRUE(krx4.WaitForTextAnywhere("ACCESS:")) << krx4.Dump();
    krx4.Type("CREDIT\r");
    ASSERT_TRUE(krx4.WaitForTextAnywhere("Security Code")) << krx4.Dump();
    krx4.Type("4321");
    ASSERT_TRUE(krx4.WaitForTextAnywhere(":****")) << krx4.Dump();
    krx4.Type("\rAB\r");

    ASSERT_TRUE(krx4.WaitForTextAnywhere("Initializing Modem")) << krx4.Dump();
    ASSERT_TRUE(krx4.WaitForTextAnywhere("Dialing Credit Bureau", 30)) << krx4.Dump();
    ASSERT_TRUE(krx4.WaitForTextAnywhere("Terminating Connection", 30)) << krx4.Dump();
    // The call ends at the main menu, started afresh: its intro screen with the version.
    ASSERT_TRUE(krx4.WaitForText(5, 42, "1.11", 30)) << krx4.Dump();
    EXPECT_EQ(krx4.Dump().find("4321"), std::string::npos);
    krx4.Type(" ");  // past the intro to the menu, which discards keys typed before it shows
    krx4.WaitForQuiet(0.5);
    krx4.F(9);
    auto status = krx4.WaitExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->Success()) << status->Describe();

    auto log = work.Read("bureau.log");
    ASSERT_TRUE(log);
    for (const char* line : {"to modem    AT Z{CR}", "to modem    AT S1?{CR}", "to modem    AT DT 5551212{CR}",
                             "from modem  {CR}{LF}CONNECT 1200{CR}{LF}", "to modem    1234567-****,AB,1.{CR}",
                             "log-in accepted", "from modem  {CR}{LF}SIGN-ON ACCEPTED{CR}{LF}PROCEED{CR}{LF}",
                             "to modem    {CTRL D}{CR}", "to modem    AT H0{CR}", "port closed (DTR down)"})
        EXPECT_NE(log->find(line), std::string::npos) << line << "\n" << *log;
    EXPECT_EQ(log->find("4321"), std::string::npos) << *log;
    EXPECT_EQ(work.Read("LPT1.TXT"), " \r\n");
    for (const auto& entry : std::filesystem::directory_iterator(work.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("LCK..")) << entry.path();
}

TEST(BureauCall, Krx4AgainstKrxBureauOnAPseudoTerminal) {
    WorkDir work;
    BureauProcess bureau({"--member", "1234567", "--code", "4321", "--connect-delay", "2", "--log", work.Path("bureau.log")});
    CallAndCheck(work, bureau.device(), "");
    EXPECT_EQ(bureau.Stop(), 0);
}

TEST(BureauCall, Krx4AgainstTheBuiltInSimulatorInRealTime) {
    WorkDir work;
    CallAndCheck(work, "sim", std::string("SIM = ") + kBureauOptions + " --log " + work.Path("bureau.log") + "\n");
}

}  // namespace
}  // namespace krx::e2e
