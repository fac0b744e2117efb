// Whole calls through a modem gateway over TLS: krx4 with COM1 = tls:localhost:PORT and TLSCA
// naming the office's CA reaches krx-bureau serving as a gateway with a certificate made for the
// test. A DTEC call goes through from the modem check to the hang-up; a gateway whose certificate
// comes from another CA, or is for another host, is refused with the reason on the status line, and
// the gateway sees a handshake that failed and not a byte of the dialogue. The whole call leaves its
// session log, masked and readable by the office alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <regex>

#include "drive/test_pki.hpp"
#include "platform/base/version.hpp"
#include "platform/files/files.hpp"
#include "tests/e2e_line/bureau_process.hpp"
#include "tests/harness/quit_with_f9.hpp"
#include "tests/reliability/office_call.hpp"

namespace krx::e2e {
namespace {

using test::TestPki;

// krx-bureau as a gateway with this certificate; its log in the office folder.
BureauProcess Gateway(const WorkDir& work, const TestPki::Pair& served) {
    std::vector<std::string> options = kBureauLogin;
    options.insert(options.end(), {"--tls-listen", "0", "--cert", served.cert, "--key", served.key,
                                   "--connect-delay", "2", "--log", work.Path("bureau.log")});
    return BureauProcess(options);
}

TEST(TlsGateway, AWholeDtecCallWithTheGatewaysCertificateChecked) {
    if (!TestPki::Available()) GTEST_SKIP() << "the openssl command is not installed";
    TestPki pki;
    TestPki::Pair ca = pki.MakeCa("office-ca");
    WorkDir work;
    BureauProcess bureau = Gateway(work, pki.MakeCert("gateway", ca, "localhost"));
    WriteOffice(work, "", true);

    std::string com1 = "tls:localhost:" + bureau.device();
    auto krx4 =
        StartCall(work, "SOCSEC", {{"KRX_COM1", com1}, {"KRX_TLSCA", ca.cert}, {"KRX_LOG", "session.log"}});
    ASSERT_TRUE(krx4->WaitForTextAnywhere("Initializing Modem")) << krx4->Dump();
    ASSERT_TRUE(krx4->WaitForTextAnywhere("Transmitting DTEC", 60)) << krx4->Dump();
    ASSERT_TRUE(krx4->WaitForTextAnywhere("Terminating Connection", 60)) << krx4->Dump();
    ASSERT_TRUE(krx4->WaitForText(5, 42, kVersion, 30)) << krx4->Dump();  // the main menu's intro
    krx4->Type(" ");
    krx4->WaitForQuiet(0.5);
    ASSERT_NO_FATAL_FAILURE(QuitWithF9(*krx4));

    ASSERT_TRUE(WaitForFileText(work, "bureau.log", "port closed (DTR down)")) << *work.Read("bureau.log");
    auto log = work.Read("bureau.log");
    for (const char* line :
         {"port opened at 1200 baud (DTR up)", "to modem    AT Z{CR}", "to modem    AT DT 5551212{CR}",
          "to modem    1234567-****,AB,1.{CR}", "log-in accepted",
          "to modem    DTEC-123-45-6789.{CTRL S}{CR}", "to modem    AT H0{CR}"})
        EXPECT_NE(log->find(line), std::string::npos) << line << "\n" << *log;
    EXPECT_EQ(log->find("4321"), std::string::npos) << *log;
    auto printed = work.Read("LPT1.TXT");
    EXPECT_NE(printed->find("DTEC-123-45-6789.\r\n\r\nDTEC SEARCH\r\nSOCIAL SECURITY NUMBER 123-45-6789\r\n"),
              std::string::npos)
        << *printed;

    // The session log: the office's own record of the same call, for the office's eyes only.
    auto session = work.Read("session.log");
    ASSERT_TRUE(session);
    struct stat st {};
    ASSERT_EQ(::stat(work.Path("session.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(session->find("4321"), std::string::npos) << *session;
    EXPECT_EQ(session->find("123-45-6789"), std::string::npos) << *session;  // shown by its last four digits
    const std::regex line(
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d (note    |sent    |received) (.+))");
    std::vector<std::string> events;
    std::string previous;
    for (const std::string& text : SplitLines(*session)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(text, m, line)) << text;
        EXPECT_GE(text.substr(0, 23), previous) << text;  // the same day, so the times sort as text
        previous = text.substr(0, 23);
        events.push_back(text.substr(30));
    }
    size_t at = 0;
    for (const std::string& expected :
         {"note     call started: COM1 = " + com1 + ", access SOCSEC", std::string("sent     AT Z{C/R}"),
          std::string("sent     AT DT 5551212{C/R}"), std::string("received PLEASE SIGN-ON"),
          std::string("sent     1234567-****,AB,1.{C/R}"), std::string("sent     {CTRL S}"),
          std::string("received PROCEED"), std::string("sent     DTEC-XXX-XX-6789.{CTRL S}{C/R}"),
          std::string("received DTEC SEARCH"), std::string("received {CTRL Q}"),
          std::string("sent     AT H0{C/R}")}) {
        auto found = std::find(events.begin() + static_cast<long>(at), events.end(), expected);
        ASSERT_NE(found, events.end()) << expected << "\n" << *session;
        at = static_cast<size_t>(found - events.begin()) + 1;
    }
    EXPECT_EQ(events.front(), "note     call started: COM1 = " + com1 + ", access SOCSEC");
    EXPECT_EQ(events.back(), "note     call ended: hung up");
}

TEST(TlsGateway, ACertificateRefusedSaysWhyAndSendsNothing) {
    if (!TestPki::Available()) GTEST_SKIP() << "the openssl command is not installed";
    TestPki pki;
    TestPki::Pair ca = pki.MakeCa("office-ca"), other_ca = pki.MakeCa("other-ca");
    struct Case {
        const char* what;
        TestPki::Pair served;
        const char* reason;
    };
    for (const Case& c :
         {Case{"from another CA", pki.MakeCert("foreign", other_ca, "localhost"), "certificate not trusted"},
          Case{"for another host", pki.MakeCert("elsewhere", ca, "gateway.test"),
               "certificate is for another host"}}) {
        SCOPED_TRACE(c.what);
        WorkDir work;
        BureauProcess bureau = Gateway(work, c.served);
        WriteOffice(work, "", true);
        auto krx4 = StartCall(work, "SOCSEC",
                              {{"KRX_COM1", "tls:localhost:" + bureau.device()}, {"KRX_TLSCA", ca.cert}});
        std::string message = std::string("Could not open 1;Check configuration: ") + c.reason;
        ASSERT_TRUE(krx4->WaitForTextAnywhere(message)) << krx4->Dump();
        EXPECT_TRUE(krx4->WaitForTextAnywhere("tls:localhost:" + bureau.device() + ": " + c.reason))
            << krx4->Dump();
        ASSERT_TRUE(krx4->WaitForText(5, 42, kVersion, 30)) << krx4->Dump();
        krx4->Type(" ");
        krx4->WaitForQuiet(0.5);
        krx4->F(9);
        ASSERT_TRUE(krx4->WaitExit());

        ASSERT_TRUE(WaitForFileText(work, "bureau.log", "gateway: connection refused"))
            << *work.Read("bureau.log");
        auto log = work.Read("bureau.log");
        EXPECT_EQ(log->find("port opened"), std::string::npos) << *log;
        EXPECT_EQ(log->find("to modem"), std::string::npos) << *log;
    }
}

}  // namespace
}  // namespace krx::e2e
