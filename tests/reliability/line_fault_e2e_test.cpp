// The line vanishing in the middle of a call, with the real programs: krx-bureau's pseudo-terminal
// closed under krx4 (what a USB adapter pulled out looks like) while krx4 waits for the bureau or
// takes in a reply, and the serial device server that krx4 reaches over the network killed. Either
// way the call ends with the online failure message, the port is given back at once (no lock file
// left while krx4 goes on), and krx4 is back at the main menu, from which it leaves the terminal as
// it found it.
#include <gtest/gtest.h>
#include <signal.h>

#include "platform/base/version.hpp"
#include "tests/e2e_line/bureau_process.hpp"
#include "tests/harness/quit_with_f9.hpp"
#include "tests/reliability/office_call.hpp"
#include "tests/reliability/ser2net_server.hpp"

namespace krx::e2e {
namespace {

// krx4 is on line and waiting for the bureau's sign-on prompt, which never comes: the modem has
// the line up from the start (the operator dialled) and the bureau does not answer.
std::vector<std::string> SilentBureau(const WorkDir& work) {
    std::vector<std::string> options = kBureauLogin;
    options.insert(options.end(), {"--online", "--no-signon", "--log", work.Path("bureau.log")});
    return options;
}

void ExpectLostLineEndsTheCall(PtyProgram& krx4, const WorkDir& work) {
    ASSERT_TRUE(krx4.WaitForTextAnywhere("Connection was lost unexpectedly; error # 57")) << krx4.Dump();
    EXPECT_TRUE(LockFiles(work).empty());
    ASSERT_TRUE(krx4.WaitForText(5, 42, kVersion, 20)) << krx4.Dump();  // the main menu's first screen
    EXPECT_TRUE(LockFiles(work).empty());
    krx4.Type(" ");
    krx4.WaitForQuiet(0.5);
    ASSERT_NO_FATAL_FAILURE(QuitWithF9(krx4));
    EXPECT_EQ(krx4.RestoreProblems(), "");
}

// Up to the log-in, which waits for a prompt that never comes.
void WaitOnLine(PtyProgram& krx4, const WorkDir& work) {
    ASSERT_TRUE(krx4.WaitForTextAnywhere("Waiting for carrier; press any key when ready")) << krx4.Dump();
    krx4.Type(" ");
    ASSERT_TRUE(krx4.WaitForTextAnywhere("Waiting for Login Prompt")) << krx4.Dump();
    // The wake-up carriage returns have reached the bureau: the port is in use.
    ASSERT_TRUE(WaitForFileText(work, "bureau.log", "to modem    {CR}")) << *work.Read("bureau.log");
}

// A device that is not there, as an operator sees it: the message on the status line, and the device
// with the system's reason below the progress line at the same time.
TEST(LineFaults, AMissingDeviceIsNamedWithTheSystemsReason) {
    WorkDir work;
    WriteOffice(work, "/dev/ttyUSB99", true);
    auto krx4 = StartCall(work);
    ASSERT_TRUE(krx4->WaitForTextAnywhere("Could not open 1;Check configuration")) << krx4->Dump();
    EXPECT_NE(krx4->Dump().find("/dev/ttyUSB99: No such file or directory"), std::string::npos)
        << krx4->Dump();
    ASSERT_TRUE(krx4->WaitForText(5, 42, kVersion, 20)) << krx4->Dump();
    krx4->Type(" ");
    krx4->WaitForQuiet(0.5);
    krx4->F(9);
    ASSERT_TRUE(krx4->WaitExit());
}

TEST(LineFaults, TheDeviceVanishesWhileOnLine) {
    WorkDir work;
    BureauProcess bureau(SilentBureau(work));
    WriteOffice(work, bureau.device(), false);
    auto krx4 = StartCall(work);
    WaitOnLine(*krx4, work);
    EXPECT_EQ(LockFiles(work).size(), 1u);
    bureau.Stop();  // krx-bureau closes its side of the pseudo-terminal and ends
    ExpectLostLineEndsTheCall(*krx4, work);
}

TEST(LineFaults, TheDeviceVanishesWhileAReplyIsReceived) {
    WorkDir work;
    // The reply never ends (no end-of-reply mark): the program waits on for the rest of it.
    std::vector<std::string> options = kBureauLogin;
    options.insert(options.end(), {"--online", "--no-end-mark", "--log", work.Path("bureau.log")});
    BureauProcess bureau(options);
    WriteOffice(work, bureau.device(), false);
    auto krx4 = StartCall(work);
    ASSERT_TRUE(krx4->WaitForTextAnywhere("Waiting for carrier; press any key when ready")) << krx4->Dump();
    krx4->Type(" ");
    // The first piece of the report is printed; the rest waits in READCOM for its end mark.
    ASSERT_TRUE(WaitForFileText(work, "LPT1.TXT", "CONSUMER: DOE, JOHN Q", 30)) << *work.Read("bureau.log");
    bureau.Stop();
    ExpectLostLineEndsTheCall(*krx4, work);
}

TEST(LineFaults, TheSerialDeviceServerVanishesWhileOnLine) {
    if (Ser2netServer::Program().empty())
        GTEST_SKIP() << "ser2net is not installed (scripts/install-deps installs it)";
    WorkDir work;
    BureauProcess bureau(SilentBureau(work));
    Ser2netServer server(bureau.device(), work.path());
    WriteOffice(work, "tcp:" + server.Address(), false);
    auto krx4 = StartCall(work);
    WaitOnLine(*krx4, work);
    server.Kill();
    ExpectLostLineEndsTheCall(*krx4, work);
}

}  // namespace
}  // namespace krx::e2e
