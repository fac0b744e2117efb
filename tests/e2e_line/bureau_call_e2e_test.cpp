// Whole calls in real time, with the bureau's log showing what crossed the line. From the main menu:
// a consumer keyed on the credit inquiry form, F7, the call against krx-bureau on a pseudo-terminal,
// the report on the LPT1 file, back at the menu, and "`" printing the trace. And krx4 started on its
// own against the built-in simulator of the demo setup (COM1 = sim).
#include <gtest/gtest.h>

#include <filesystem>

#include "drive/pty_program.hpp"
#include "drive/work_dir.hpp"
#include "platform/base/version.hpp"
#include "tests/e2e_line/bureau_process.hpp"
#include "tests/harness/quit_with_f9.hpp"

namespace krx::e2e {
namespace {

// Seconds a whole call may take: the modem check alone is 10.5 s and the hang-up about 11 s.
constexpr double kCall = 90;

void WriteConf(WorkDir& work, const std::string& com1, const std::string& extra = "") {
    work.Write("krx.conf", "SCREENS = " + SourceDir() + "/screens\nCOM1 = " + com1 + "\nLOCKDIR = " +
                               work.path() + "\nLPT1 = " + work.Path("LPT1.TXT") + "\n" + extra);
}

bool Has(const std::optional<std::string>& text, const std::string& part) {
    return text && text->find(part) != std::string::npos;
}

void NoLockLeft(const WorkDir& work) {
    for (const auto& entry : std::filesystem::directory_iterator(work.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("LCK..")) << entry.path();
}

TEST(BureauCall, FromTheMenuAConsumerKeyedSentAndItsReportPrinted) {
    WorkDir work;
    work.WriteDemoSetup();  // member 1234567, access type P, LPT1, message pause 1 s
    BureauProcess bureau({"--member", "1234567", "--code", "4321", "--connect-delay", "2", "--char-time",
                          "0.002", "--log", work.Path("bureau.log")});
    WriteConf(work, bureau.device());

    PtyProgram p(Launch(KrxProgram(0)).Args({"CREDIT"}).In(work.path()));
    ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
    p.Type(" ");
    ASSERT_TRUE(p.WaitForText(1, 72, "SCREEN 0")) << p.Dump();
    p.Type("1");
    ASSERT_TRUE(p.WaitForText(14, 19, "Create new data (Y/N):Y")) << p.Dump();
    p.Type("\r");
    ASSERT_TRUE(p.WaitForCursor(6, 16)) << p.Dump();
    p.Type("smith\rjohn\r\r\r123456789" + std::string(10, '\r') + "springfield\ril62701");
    ASSERT_TRUE(p.WaitForText(16, 58, "62701")) << p.Dump();
    p.Key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(p.WaitForText(16, 27, std::string(20, ' '))) << p.Dump();
    p.F(7);

    ASSERT_TRUE(p.WaitForTextAnywhere("* Access Credit Report *")) << p.Dump();
    ASSERT_TRUE(p.WaitForTextAnywhere("Security Code")) << p.Dump();
    p.Type("4321");
    ASSERT_TRUE(p.WaitForTextAnywhere(":****")) << p.Dump();
    p.Type("\rAB\r");
    ASSERT_TRUE(p.WaitForTextAnywhere("Transmitting JOHN SMITH", kCall)) << p.Dump();
    ASSERT_TRUE(p.WaitForTextAnywhere("Terminating Connection", kCall)) << p.Dump();
    ASSERT_TRUE(p.WaitForText(1, 72, "SCREEN 0", kCall)) << p.Dump();  // back at the menu

    auto printed = work.Read("LPT1.TXT");
    for (const char* line :
         {" \r\nNM-SMITH,JOHN.\r\nCA-,,,SPRINGFIELD,IL,62701.\r\nID-SSS-123-45-6789.\r\n\r\n"
          "CONSUMER CREDIT REPORT\r\n",
          "\r\nCONSUMER: SMITH, JOHN\r\n", "\r\nIDENTIFICATION SENT: SSS-123-45-6789\r\n",
          "\r\nEND OF REPORT\r\n"})
        EXPECT_TRUE(Has(printed, line)) << line << "\n" << printed.value_or("(no LPT1.TXT)");

    p.Type("`");  // the trace of the call, on LPT1 after the report
    ASSERT_TRUE(p.WaitFor([&] { return Has(work.Read("LPT1.TXT"), "STATUS=Terminating Connection"); }))
        << p.Dump();
    printed = work.Read("LPT1.TXT");
    for (const char* line : {"\r\nSTATUS=Initializing printer\r\n", "\r\nSEND >>1234567-****,AB,P.<<\r\n",
                             "\r\nSEND >>NM-SMITH,JOHN.<<\r\n", "\r\nREADCOM SEEKING >>{CTRL Q}<<\r\n"})
        EXPECT_TRUE(Has(printed, line)) << line << "\n" << *printed;
    EXPECT_FALSE(Has(printed, "4321"));

    ASSERT_NO_FATAL_FAILURE(QuitWithF9(p));

    auto log = work.Read("bureau.log");
    for (const char* line :
         {"to modem    1234567-****,AB,P.{CR}", "log-in accepted", "to modem    NM-SMITH,JOHN.{CR}",
          "CONSUMER: SMITH, JOHN{CR}{LF}", "to modem    {CTRL D}{CR}", "port closed (DTR down)"})
        EXPECT_TRUE(Has(log, line)) << line << "\n" << log.value_or("(no log)");
    EXPECT_FALSE(Has(log, "4321"));
    NoLockLeft(work);
    EXPECT_EQ(bureau.Stop(), 0);
}

TEST(BureauCall, Krx4OnItsOwnAgainstTheBuiltInSimulatorInRealTime) {
    WorkDir work;
    work.WriteLines("DEFAULT.DAT",
                    {"1234567", "5551212", "1", "1", "1", "Y", "1200", "10", "T", "2", "0", ""});
    work.WriteLines("SOCSEC.DAT", {"", "123-45-6789", "", "", "", "", "", "", "", "", "", "", "", "", ""});
    WriteConf(work, "sim",
              "SIM = --member 1234567 --code 4321 --connect-delay 2 --char-time 0.002 --log " +
                  work.Path("bureau.log") + "\n");

    PtyProgram krx4(Launch(KrxProgram(4)).In(work.path()));
    ASSERT_TRUE(krx4.WaitForTextAnywhere("DEBUG (Y/N):")) << krx4.Dump();
    krx4.Type("N\r");
    ASSERT_TRUE(krx4.WaitForTextAnywhere("ACCESS:")) << krx4.Dump();
    krx4.Type("SOCSEC\r");
    ASSERT_TRUE(krx4.WaitForTextAnywhere("Security Code")) << krx4.Dump();
    krx4.Type("4321");
    ASSERT_TRUE(krx4.WaitForTextAnywhere(":****")) << krx4.Dump();
    krx4.Type("\rAB\r");

    ASSERT_TRUE(krx4.WaitForTextAnywhere("Initializing Modem")) << krx4.Dump();
    ASSERT_TRUE(krx4.WaitForTextAnywhere("Transmitting DTEC 2", kCall)) << krx4.Dump();
    ASSERT_TRUE(krx4.WaitForTextAnywhere("Terminating Connection", kCall)) << krx4.Dump();
    // The call ends at the main menu, started afresh: its intro screen with the version.
    ASSERT_TRUE(krx4.WaitForText(5, 42, kVersion, kCall)) << krx4.Dump();
    EXPECT_EQ(krx4.Dump().find("4321"), std::string::npos);
    krx4.Type(" ");  // past the intro to the menu, which discards keys typed before it shows
    krx4.WaitForQuiet(0.5);
    krx4.Type("`");  // the trace of the call, after the reply: its CTRL-S as a tag, not a raw byte
    ASSERT_TRUE(krx4.WaitFor([&] { return Has(work.Read("LPT1.TXT"), "STATUS=Terminating Connection"); }))
        << krx4.Dump();
    ASSERT_NO_FATAL_FAILURE(QuitWithF9(krx4));

    auto log = work.Read("bureau.log");
    for (const char* line :
         {"to modem    AT Z{CR}", "to modem    AT DT 5551212{CR}", "from modem  {CR}{LF}CONNECT 1200{CR}{LF}",
          "to modem    1234567-****,AB,1.{CR}", "log-in accepted",
          "to modem    DTEC-123-45-6789.{CTRL S}{CR}", "to modem    AT H0{CR}", "port closed (DTR down)"})
        EXPECT_TRUE(Has(log, line)) << line << "\n" << log.value_or("(no log)");
    EXPECT_FALSE(Has(log, "4321"));
    auto printed = work.Read("LPT1.TXT");
    EXPECT_TRUE(
        Has(printed, " \r\nDTEC-123-45-6789.\r\n\r\nDTEC SEARCH\r\nSOCIAL SECURITY NUMBER 123-45-6789\r\n"))
        << printed.value_or("(no LPT1.TXT)");
    EXPECT_TRUE(Has(printed, "\r\nSEND >>DTEC-123-45-6789.{CTRL S}<<\r\n")) << *printed;
    for (size_t i = 0; i < printed->size(); ++i) {
        auto code = static_cast<unsigned char>((*printed)[i]);
        if (code < 32 && code != '\r' && code != '\n') {
            ADD_FAILURE() << "code " << int(code) << " at byte " << i << " of LPT1.TXT";
            break;
        }
    }
    NoLockLeft(work);
}

}  // namespace
}  // namespace krx::e2e
