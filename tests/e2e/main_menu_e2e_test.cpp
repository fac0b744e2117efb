// The real krx0 in a pseudo-terminal: what the operator sees of the intro, the menu and the help,
// the keys as a terminal sends them, a window too small, and the terminal given back on every end.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "drive/pty_program.hpp"
#include "drive/work_dir.hpp"
#include "platform/base/version.hpp"
#include "tests/harness/quit_with_f9.hpp"

namespace krx::e2e {
namespace {

const std::string kTitle = "    KRX DIRECT ACCESS TERMINAL SOFTWARE BY FERN/GATE SYSTEMWARE";
const std::string kInvalid = "That is not a valid selection";

class MainMenuE2e : public ::testing::Test {
  protected:
    void SetUp() override { work.WriteDemoSetup(); }

    Launch Credit(int rows = 25, int cols = 80) const {
        return Launch(KrxProgram(0)).Args({"CREDIT"}).In(work.path()).Size(rows, cols);
    }
    // From the intro to the menu.
    static void ToMenu(PtyProgram& p) {
        ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
        p.Type(" ");
        ASSERT_TRUE(p.WaitForText(1, 72, "SCREEN 0")) << p.Dump();
    }
    static bool StatusLineHas(const PtyProgram& p, const std::string& text) {
        return p.Row(25).find(text) != std::string::npos;
    }

    WorkDir work;
};

TEST_F(MainMenuE2e, IntroMenuHelpAndF9LeaveTheTerminalAsItWas) {
    PtyProgram p(Credit());
    ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
    EXPECT_TRUE(p.AltScreen());
    EXPECT_EQ(p.Text(2, 1, 3), "╔══") << "the painted intro's frame, CP437 shown as Unicode";
    EXPECT_FALSE(p.Reverse(5, 42));

    p.Type("x");
    ASSERT_TRUE(p.WaitForText(1, 1, kTitle)) << p.Dump();
    EXPECT_EQ(p.Text(1, 72, 8), "SCREEN 0");
    EXPECT_EQ(p.Attrs(1), std::string(71, 'R') + std::string(9, '.'));
    EXPECT_TRUE(p.WaitForCursor(21, 47)) << "the prompt's cursor; it is at " << p.Cursor().row << ","
                                         << p.Cursor().col << (p.Cursor().visible ? "" : " hidden");

    p.F(1);
    ASSERT_TRUE(p.WaitForText(3, 33, "* HELP SCREEN *")) << p.Dump();
    EXPECT_TRUE(p.Reverse(3, 35));
    EXPECT_EQ(p.Text(1, 71, 10), "SCREEN  10");
    // Esc at a page prompt, or any key at the last page, goes back to the menu.
    ASSERT_TRUE(p.WaitFor([&] { return StatusLineHas(p, "Press"); })) << p.Dump();
    p.Key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(p.WaitForText(1, 72, "SCREEN 0")) << p.Dump();

    ASSERT_NO_FATAL_FAILURE(QuitWithF9(p));
    EXPECT_EQ(p.RestoreProblems(), "");
}

// Raw mode without flow control: CTRL-C, CTRL-S and CTRL-Q are keys (an ordinary key below 32 at
// the menu repeats the last selection, here none), and Esc arrives at once even when the
// environment asks for a long escape delay.
TEST_F(MainMenuE2e, ControlKeysAndEscArriveAsKeys) {
    PtyProgram p(Credit().Env("ESCDELAY", "3000"));
    ASSERT_NO_FATAL_FAILURE(ToMenu(p));
    struct Case {
        const char* name;
        std::function<void()> press;
    } cases[] = {{"CTRL-C", [&] { p.Ctrl('c'); }},
                 {"CTRL-S", [&] { p.Ctrl('s'); }},
                 {"CTRL-Q", [&] { p.Ctrl('q'); }},
                 {"Esc", [&] { p.Key(VTERM_KEY_ESCAPE); }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(p.WaitFor([&] { return !StatusLineHas(p, kInvalid); })) << p.Dump();
        auto start = std::chrono::steady_clock::now();
        c.press();
        ASSERT_TRUE(p.WaitFor([&] { return StatusLineHas(p, kInvalid); })) << p.Dump();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.5);
        EXPECT_TRUE(p.Running());
    }
    EXPECT_EQ(p.bells(), 4) << "each message beeps";
}

// A locale that is not UTF-8: the frames in the terminal's line characters, no UTF-8 bytes.
TEST_F(MainMenuE2e, WithoutAUtf8LocaleTheFramesAreLineCharacters) {
    PtyProgram p(Credit().Env("LANG", "C"));
    ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
    EXPECT_EQ(p.Text(2, 1, 3), "┌──") << "the double frame in the single line characters";
    p.Type(" ");
    ASSERT_TRUE(p.WaitForText(1, 72, "SCREEN 0")) << p.Dump();
    std::string rule;
    for (int i = 0; i < 80; ++i) rule += "─";
    EXPECT_EQ(p.Text(4, 1, 80), rule) << p.Dump();
}

// Too small a window gets a plain request to enlarge it; keys typed meanwhile are dropped (here the
// intro's "any key" would otherwise go on to the menu); enlarged, the whole intro is drawn.
TEST_F(MainMenuE2e, TooSmallWindowAsksToEnlargeThenDrawsTheIntro) {
    PtyProgram p(Credit(20, 60));
    ASSERT_TRUE(p.WaitForTextAnywhere("This program needs a terminal of at least 80 columns and 25"))
        << p.Dump();
    EXPECT_TRUE(p.WaitForTextAnywhere("please enlarge the window"));
    p.Type("x");
    ASSERT_TRUE(p.WaitForQuiet(0.3));
    EXPECT_FALSE(p.WaitForTextAnywhere(kVersion, 0.0)) << p.Dump();

    p.Resize(25, 80);
    ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
    EXPECT_EQ(p.Text(2, 1, 3), "╔══");
    EXPECT_EQ(p.Row(1), std::string(80, ' ')) << "no trace of the message";
    ASSERT_TRUE(p.WaitForQuiet(0.3));
    EXPECT_NE(p.Text(1, 72, 8), "SCREEN 0") << "the key typed while too small went on to the menu";

    p.Type(" ");
    ASSERT_TRUE(p.WaitForText(1, 72, "SCREEN 0")) << p.Dump();
}

// Ended from outside or by a crash, the program still gives the terminal back, and the exit status
// is the signal's (a sanitizer build may report the fault and exit instead).
TEST_F(MainMenuE2e, EndingSignalsRestoreTheTerminal) {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(strsignal(sig));
        PtyProgram p(Credit());
        ASSERT_NO_FATAL_FAILURE(ToMenu(p));
        p.Signal(sig);
        auto status = p.WaitExit();
        ASSERT_TRUE(status) << p.Dump();
        bool crash = sig == SIGSEGV || sig == SIGABRT;
        if (crash && status->exited)
            EXPECT_NE(status->code, 0);
        else
            EXPECT_EQ(status->signal, sig) << status->Describe();
        EXPECT_EQ(p.RestoreProblems(), "");
    }
}

// The soft core file limit of a running process, as /proc shows it ("0", "unlimited").
std::string CoreLimitOf(pid_t pid) {
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    while (std::getline(limits, line))
        if (line.rfind("Max core file size", 0) == 0) {
            std::istringstream fields(line.substr(std::string("Max core file size").size()));
            std::string soft;
            fields >> soft;
            return soft;
        }
    return "?";
}

bool CoreIn(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("core")) return true;
    return false;
}

// The request tables hold consumers' numbers the whole time: a crash at the menu writes no core,
// even where the limit the program was given allows one, unless krx.conf says CORE = allow.
TEST_F(MainMenuE2e, ACrashAtTheMenuWritesNoCoreUnlessTheSettingAllowsIt) {
    rlimit given{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &given), 0);
    std::ifstream pattern_file("/proc/sys/kernel/core_pattern");
    std::string pattern;
    std::getline(pattern_file, pattern);
#if defined(__SANITIZE_ADDRESS__)
    const bool sanitizer = true;  // it handles the crash itself and writes no core
#else
    const bool sanitizer = false;
#endif
    // Whether this machine would write a core file into the folder at all.
    const bool cores_here = given.rlim_max != 0 && !pattern.empty() && pattern[0] != '|' &&
                            pattern.find('/') == std::string::npos && !sanitizer;
    const std::string conf = *work.Read("krx.conf");
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "CORE = allow" : "no CORE setting");
        work.Write("krx.conf", conf + (allowed ? "CORE = allow\n" : ""));
        PtyProgram p(Credit().CoreFiles());
        ASSERT_NO_FATAL_FAILURE(ToMenu(p));
        std::string limit = CoreLimitOf(p.pid());
        // The address sanitizer sets the core limit to 0 itself at start.
        if (!allowed || given.rlim_max == 0) {
            EXPECT_EQ(limit, "0");
        } else if (!sanitizer) {
            EXPECT_NE(limit, "0");
        }
        p.Signal(SIGSEGV);
        auto status = p.WaitExit(30);
        ASSERT_TRUE(status) << p.Dump();
        EXPECT_EQ(p.RestoreProblems(), "");
        if (!allowed) {
            EXPECT_FALSE(status->core_dumped) << status->Describe();
            EXPECT_FALSE(CoreIn(work.path()));
        } else if (cores_here) {
            EXPECT_TRUE(status->core_dumped) << status->Describe();
            EXPECT_TRUE(CoreIn(work.path()));
        }
        for (const auto& entry : std::filesystem::directory_iterator(work.path()))
            if (entry.path().filename().string().starts_with("core")) std::filesystem::remove(entry.path());
    }
}

}  // namespace
}  // namespace krx::e2e
