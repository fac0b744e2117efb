// The access program in a pseudo-terminal, in real time: terminal mode talking to the modem, whose
// answer shows at once and from whose wait F10 leads out; and the security code, which a core of the
// running program does not hold after the log-in and which no crash writes to disk.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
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
// The hang-up's own waits: CTRL-D, four "+", the guard time and "AT H" (10.6 s).
constexpr double kHangUp = 10.6;

void WriteSetup(WorkDir& work, const std::string& com1, const std::string& extra = "") {
    work.WriteLines("DEFAULT.DAT",
                    {"1234567", "5551212", "1", "1", "1", "Y", "1200", "10", "T", "2", "1", ""});
    work.Write("krx.conf", "SCREENS = " + SourceDir() + "/screens\nCOM1 = " + com1 + "\nLOCKDIR = " +
                               work.path() + "\nLPT1 = " + work.Path("LPT1.TXT") + "\n" + extra);
}

bool Has(const std::optional<std::string>& text, const std::string& part) {
    return text && text->find(part) != std::string::npos;
}

// krx4 started on its own for terminal mode, up to its form filled in.
void StartTerminalMode(PtyProgram& krx4, const std::string& code, const std::string& log_in) {
    ASSERT_TRUE(krx4.WaitForTextAnywhere("DEBUG (Y/N):")) << krx4.Dump();
    krx4.Type("N\r");
    ASSERT_TRUE(krx4.WaitForTextAnywhere("ACCESS:")) << krx4.Dump();
    krx4.Type("KSR\r");
    ASSERT_TRUE(krx4.WaitForTextAnywhere("Security Code")) << krx4.Dump();
    krx4.Type(code);
    ASSERT_TRUE(krx4.WaitForTextAnywhere(":" + std::string(code.size(), '*'))) << krx4.Dump();
    krx4.Type("\rAB\r" + log_in + "\r\r");
}

TEST(TerminalModeE2E, WithoutLogInTheModemsAnswerAppearsAndF10HangsUpToTheMenu) {
    WorkDir work;
    WriteSetup(work, "sim", "SIM = --char-time 0.002\n");
    PtyProgram krx4(Launch(KrxProgram(4)).In(work.path()));
    StartTerminalMode(krx4, "4321", "N");
    ASSERT_TRUE(krx4.WaitForText(25, 14, "F10=Return to Menu; F9=Exit; F1=toggle PRINTER output"))
        << krx4.Dump();

    krx4.Type("AT I\r");
    krx4.Ctrl('s');  // the end of typing: from here on the program waits for an end mark never sent
    ASSERT_TRUE(krx4.WaitForTextAnywhere("KRX-BUREAU SIMULATED MODEM")) << krx4.Dump();
    ASSERT_TRUE(krx4.WaitForTextAnywhere("OK")) << krx4.Dump();

    auto pressed = std::chrono::steady_clock::now();
    krx4.F(10);
    ASSERT_TRUE(krx4.WaitForTextAnywhere("Terminating Connection")) << krx4.Dump();
    // The main menu program, started afresh: its intro screen with the version.
    ASSERT_TRUE(krx4.WaitForText(5, 42, kVersion, kHangUp + 10)) << krx4.Dump();
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count();
    EXPECT_GE(took, kHangUp - 0.5);
    EXPECT_LT(took, kHangUp + 4);
    EXPECT_TRUE(Has(work.Read("LPT1.TXT"), "\r\nKRX-BUREAU SIMULATED MODEM\r\n"))
        << work.Read("LPT1.TXT").value_or("");

    krx4.Type(" ");
    krx4.WaitForQuiet(0.5);
    ASSERT_NO_FATAL_FAILURE(QuitWithF9(krx4));
}

// Core files of a test run are allowed as far as the hard limit lets: only the program's own
// limit can keep it from writing one. Restored at the end of the test.
class CoreFilesAllowed {
  public:
    CoreFilesAllowed() {
        getrlimit(RLIMIT_CORE, &m_saved);
        rlimit open = m_saved;
        open.rlim_cur = open.rlim_max;
        setrlimit(RLIMIT_CORE, &open);
    }
    ~CoreFilesAllowed() { setrlimit(RLIMIT_CORE, &m_saved); }
    bool allowed() const {
        rlimit now{};
        getrlimit(RLIMIT_CORE, &now);
        return now.rlim_cur != 0;
    }

  private:
    rlimit m_saved{};
};

bool FileHolds(const std::string& path, const std::string& text) {
    auto size = std::filesystem::file_size(path);
    std::string bytes(size, '\0');
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    size_t got = std::fread(bytes.data(), 1, size, f);
    std::fclose(f);
    bytes.resize(got);
    return bytes.find(text) != std::string::npos;
}

// A core of the running program (gcore), searched for the code and the pieces of the log-in text.
void TakeCoreAndSearchIt(const WorkDir& work, PtyProgram& krx4, const std::string& code) {
    std::string core = work.Path("gcore");
    std::string command =
        "gcore -o " + core + " " + std::to_string(krx4.pid()) + " >" + work.Path("gcore.out") + " 2>&1";
    int rc = std::system(command.c_str());
    std::string taken = core + "." + std::to_string(krx4.pid());
    if (rc != 0 || !std::filesystem::exists(taken)) {
        GTEST_SKIP() << "no core could be taken (ptrace not permitted?): "
                     << work.Read("gcore.out").value_or("");
    }
    EXPECT_TRUE(FileHolds(taken, "1234567"));  // the member number: the core holds the program's memory
    for (const std::string& piece : {code, "1234567-" + code, code + ",AB"})
        EXPECT_FALSE(FileHolds(taken, piece)) << piece;
    std::filesystem::remove(taken);
}

TEST(SecurityCodeE2E, ACoreAfterTheLogInHoldsNoCopyOfTheCodeAndAQuitWritesNoCore) {
    CoreFilesAllowed cores;
    if (!cores.allowed()) GTEST_SKIP() << "the hard limit allows no core files here";
    WorkDir work;
    // A code that appears nowhere else: not on krx-bureau's command line either.
    const std::string code = "Q7X9";
    work.Write("bureau.code", code + "\n");
    BureauProcess bureau({"--member", "1234567", "--code-file", work.Path("bureau.code"), "--connect-delay",
                          "2", "--char-time", "0.002", "--log", work.Path("bureau.log")});
    // Core files allowed by the settings too: the call itself still writes none.
    WriteSetup(work, bureau.device(), "CORE = allow\n");

    PtyProgram krx4(Launch(KrxProgram(4)).In(work.path()).CoreFiles());
    StartTerminalMode(krx4, code, "Y");
    // Logged in: terminal mode shows its screen only once the bureau has said PROCEED.
    ASSERT_TRUE(krx4.WaitForText(25, 14, "F10=Return to Menu", kCall)) << krx4.Dump();
    ASSERT_TRUE(krx4.WaitForText(1, 1, "PROCEED")) << krx4.Dump();
    ASSERT_TRUE(Has(work.Read("bureau.log"), "log-in accepted")) << work.Read("bureau.log").value_or("");

#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer build maps terabytes of shadow memory: no core of it can be taken in reasonable time.
    const bool take_core = false;
#else
    const bool take_core = true;
#endif
    if (take_core) TakeCoreAndSearchIt(work, krx4, code);
    // A passage to the bureau, and while its reply is awaited the program is told to quit with a core.
    krx4.Type("DTEC-123-45-6789.");
    krx4.Ctrl('s');
    ASSERT_TRUE(krx4.WaitForTextAnywhere("DTEC SEARCH", kWait)) << krx4.Dump();
    krx4.Signal(SIGQUIT);
    auto status = krx4.WaitExit();
    ASSERT_TRUE(status) << krx4.Dump();
    EXPECT_EQ(status->signal, SIGQUIT) << status->Describe();
    EXPECT_FALSE(status->core_dumped);
    for (const auto& entry : std::filesystem::directory_iterator(work.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("core")) << entry.path();
    EXPECT_EQ(bureau.Stop(), 0);
}

}  // namespace
}  // namespace krx::e2e
