// The real programs in tmux as the operator's terminal, under each TERM an office may have, which
// need not match the terminal: keys as tmux and as other terminals encode them, the cursor after
// the help viewer, and the terminal given back on the way out.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include "drive/pty_program.hpp"
#include "drive/work_dir.hpp"
#include "platform/base/version.hpp"
#include "tests/e2e/tmux_session.hpp"

namespace krx::e2e {
namespace {

using Cursor = TmuxSession::CursorState;

class TerminalsInTmux : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed (scripts/install-deps)";
        work.WriteDemoSetup();
        t = std::make_unique<TmuxSession>(work.path(),
                                          std::vector<std::string>{"TERM=" + GetParam(), "LANG=C.UTF-8"},
                                          std::vector<std::string>{KrxProgram(0), "CREDIT"});
    }

    bool Shows(int row, const std::string& text) { return t->Row(row).find(text) != std::string::npos; }
    // The member number field of the defaults form.
    std::string Member() { return t->Row(6).substr(27, 10); }
    // Waits for the screen and for the program to wait for a key.
    ::testing::AssertionResult At(const std::string& what, const std::function<bool()>& done) {
        if (t->WaitForKeyWait(done)) return ::testing::AssertionSuccess();
        Cursor c = t->Cursor();
        return ::testing::AssertionFailure()
               << "not reached: " << what << "; the cursor " << (c.shown ? "shown" : "hidden") << " at "
               << c.row << "," << c.col << "; the screen:\n"
               << t->Screen();
    }
    std::function<bool()> Menu() {
        return [this] { return Shows(1, "SCREEN 0") && t->Cursor() == Cursor{true, 21, 47}; };
    }
    std::function<bool()> FormCursorAt(int col) {
        return [this, col] { return Shows(1, "SCREEN 8") && t->Cursor() == Cursor{true, 6, col}; };
    }
    void ToDefaultsForm() {
        ASSERT_TRUE(At("the intro", [&] { return Shows(5, kVersion); }));
        t->Keys({"Space"});
        ASSERT_TRUE(At("the menu, its cursor shown at 21,47", Menu()));
        t->Keys({"9"});
        ASSERT_TRUE(At("the defaults form, the cursor in the member number", FormCursorAt(28)));
    }

    WorkDir work;
    std::unique_ptr<TmuxSession> t;
};

TEST_P(TerminalsInTmux, FunctionKeysHomeAndTheCursorAsTheOperatorPressesThem) {
    ASSERT_TRUE(At("the intro", [&] { return Shows(5, kVersion); }));
    t->Keys({"Space"});
    ASSERT_TRUE(At("the menu, its cursor shown at 21,47", Menu()));
    t->Keys({"F1"});
    ASSERT_TRUE(At("the help screen", [&] { return Shows(3, "* HELP SCREEN *") && Shows(25, "Press"); }));
    EXPECT_FALSE(t->Cursor().shown) << "hidden while the help is shown";
    t->Keys({"Escape"});
    ASSERT_TRUE(At("the menu after the help, its cursor shown", Menu()));

    t->Keys({"9"});
    ASSERT_TRUE(At("the defaults form, the cursor in the member number", FormCursorAt(28)));
    ASSERT_EQ(Member(), "1234567   ");
    // End and Home as tmux sends them (ESC [ 4 ~ and ESC [ 1 ~), then a letter.
    t->Keys({"End"});
    ASSERT_TRUE(At("End: the field's last position", FormCursorAt(37)));
    t->Keys({"Home"});
    ASSERT_TRUE(At("Home: the field's first position", FormCursorAt(28)));
    t->Keys({"x"});
    ASSERT_TRUE(At("the letter first in the field", [&] { return Member() == "X234567   "; })) << Member();

    // Home as a vt220 sends it; then sequences no terminal sends for a key the PC has: they type
    // nothing and leave the cursor where it is.
    t->Hex("\x1b[1~");
    ASSERT_TRUE(At("Home (ESC [ 1 ~)", FormCursorAt(28)));
    t->Keys({"y"});
    ASSERT_TRUE(At("the letter", FormCursorAt(29)));
    t->Hex("\x1b[99~");
    t->Hex("\x1bOZ");
    t->Keys({"7"});
    ASSERT_TRUE(At("the digit after the unknown keys", FormCursorAt(30)));
    EXPECT_EQ(Member(), "Y734567   ") << "an unknown sequence typed something";

    // F1 as xterm (ESC O P), the Linux console (ESC [ [ A) and tmux send it: the help, and after
    // it the form with its cursor shown.
    const std::string f1s[] = {"\x1bOP", "\x1b[[A", ""};
    for (const auto& f1 : f1s) {
        SCOPED_TRACE(f1.empty() ? "F1 from tmux" : f1.substr(1));
        if (f1.empty())
            t->Keys({"F1"});
        else
            t->Hex(f1);
        ASSERT_TRUE(At("the help screen", [&] { return Shows(3, "* HELP SCREEN *") && Shows(25, "Press"); }));
        t->Keys({"Escape"});
        ASSERT_TRUE(At("the form after the help, its cursor shown", FormCursorAt(28)));
    }
    EXPECT_EQ(Member(), "Y734567   ");

    // F10 saves and goes back to the menu, its cursor shown; F9 there ends the system: the terminal
    // is given back, its cursor shown, its normal screen.
    t->Keys({"F10"});
    ASSERT_TRUE(At("the menu after the form, its cursor shown", Menu()));
    t->Keys({"F9"});
    ASSERT_TRUE(t->WaitFor([&] { return t->Ended(); })) << t->Screen();
    EXPECT_EQ(t->Format("#{cursor_flag} #{alternate_on} #{keypad_cursor_flag} #{keypad_flag}"), "1 0 0 0");
}

TEST_P(TerminalsInTmux, EndedFromOutsideTheTerminalIsGivenBackWithItsCursor) {
    ASSERT_NO_FATAL_FAILURE(ToDefaultsForm());
    ::kill(t->pid(), SIGTERM);
    ASSERT_TRUE(t->WaitFor([&] { return t->Ended(); })) << t->Screen();
    EXPECT_EQ(t->Format("#{cursor_flag} #{alternate_on}"), "1 0");
}

INSTANTIATE_TEST_SUITE_P(Terms, TerminalsInTmux,
                         ::testing::Values("xterm-256color", "xterm", "screen-256color", "tmux-256color",
                                           "linux", "vt220", "rxvt-unicode"),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string name = param.param;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace krx::e2e
