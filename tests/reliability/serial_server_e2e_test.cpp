// A whole call through a serial device server: krx4 with COM1 = tcp:127.0.0.1:PORT reaches Debian's
// ser2net, which serves krx-bureau's pseudo-terminal. The modem check, dialling, log-in, the
// request and its report, and the hang-up cross the network exactly as they cross a local port,
// and the end of the connection is the end of the port (the bureau sees DTR drop).
#include <gtest/gtest.h>

#include "platform/base/version.hpp"
#include "tests/e2e_line/bureau_process.hpp"
#include "tests/harness/quit_with_f9.hpp"
#include "tests/reliability/office_call.hpp"
#include "tests/reliability/ser2net_server.hpp"

namespace krx::e2e {
namespace {

TEST(SerialDeviceServer, WholeCallThroughSer2netToKrxBureau) {
    if (Ser2netServer::Program().empty())
        GTEST_SKIP() << "ser2net is not installed (scripts/install-deps installs it)";
    WorkDir work;
    std::vector<std::string> options = kBureauLogin;
    options.insert(options.end(), {"--connect-delay", "2", "--log", work.Path("bureau.log")});
    BureauProcess bureau(options);
    Ser2netServer server(bureau.device(), work.path());
    WriteOffice(work, "", true);

    auto krx4 = StartCall(work, "CREDIT", {{"KRX_COM1", "tcp:" + server.Address()}});
    ASSERT_TRUE(krx4->WaitForTextAnywhere("Initializing Modem")) << krx4->Dump();
    ASSERT_TRUE(krx4->WaitForTextAnywhere("Dialing Credit Bureau", 30)) << krx4->Dump();
    ASSERT_TRUE(krx4->WaitForTextAnywhere("Terminating Connection", 60)) << krx4->Dump();
    // The call ends at the main menu, started afresh: its intro screen with the version.
    ASSERT_TRUE(krx4->WaitForText(5, 42, kVersion, 30)) << krx4->Dump();
    krx4->Type(" ");
    krx4->WaitForQuiet(0.5);
    ASSERT_NO_FATAL_FAILURE(QuitWithF9(*krx4));
    EXPECT_EQ(krx4->RestoreProblems(), "");

    ASSERT_TRUE(WaitForFileText(work, "bureau.log", "port closed (DTR down)")) << *work.Read("bureau.log");
    auto log = work.Read("bureau.log");
    for (const char* line : {"port opened at 1200 baud (DTR up)", "to modem    AT Z{CR}",
                             "to modem    AT S1?{CR}", "to modem    AT DT 5551212{CR}",
                             "from modem  {CR}{LF}CONNECT 1200{CR}{LF}", "to modem    1234567-****,AB,1.{CR}",
                             "log-in accepted", "from modem  {CR}{LF}SIGN-ON ACCEPTED{CR}{LF}PROCEED{CR}{LF}",
                             "to modem    {CTRL D}{CR}", "to modem    AT H{CR}"})
        EXPECT_NE(log->find(line), std::string::npos) << line << "\n" << *log;
    // The hang-up's last command, AT H0, goes out just before the port closes. The relay ends its
    // device as soon as the connection ends, and under load it sometimes has not yet handed those
    // last bytes on to the bureau's pseudo-terminal; the tests of a local port hold every byte of the
    // hang-up, so here it is only checked that nothing came after the close.
    size_t closed = log->find("port closed (DTR down)");
    EXPECT_EQ(log->find("to modem", closed), std::string::npos) << *log;
    EXPECT_EQ(log->find("4321"), std::string::npos) << *log;
    auto printed = work.Read("LPT1.TXT");
    EXPECT_EQ(printed->substr(0, 3), " \r\n");  // the printer's test line, then the request and its report
    EXPECT_NE(printed->find("END OF REPORT"), std::string::npos) << *printed;
    EXPECT_TRUE(LockFiles(work).empty());  // a network port takes no lock file
}

}  // namespace
}  // namespace krx::e2e
