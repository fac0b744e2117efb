// The terminal's keys, as an xterm encodes them, arrive as the PC's key codes.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <utility>

#include "drive/pty_program.hpp"

namespace krx::e2e {
namespace {

// One row of the key table: a label for the failure trace, the action that sends the key, and the
// code the echo program must show. Codes are compared as text, so "0,59" is a pair with its comma
// and "8" a single number.
struct KeyCase {
    const char* name;
    std::function<void(PtyProgram&)> press;
    const char* codes;
};

TEST(TerminalKeysE2e, KeysArriveAsPcCodes) {
    // The returned function runs later, in the loop, so it holds its own copy of k.
    auto key = [](VTermKey k) { return [k](PtyProgram& p) { p.Key(k); }; };
    // Sends the bytes as written, for encodings that the emulator's own key calls do not produce.
    // Only the pointer is kept, so the argument must be a string that outlives the table, as a
    // literal does.
    auto raw = [](const char* bytes) { return [bytes](PtyProgram& p) { p.SendRaw(bytes); }; };
    const KeyCase cases[] = {
        {"F1", [](PtyProgram& p) { p.F(1); }, "0,59"},
        {"F8", [](PtyProgram& p) { p.F(8); }, "0,66"},
        {"F10", [](PtyProgram& p) { p.F(10); }, "0,68"},
        {"Home", key(VTERM_KEY_HOME), "0,71"},
        {"Up", key(VTERM_KEY_UP), "0,72"},
        {"PgUp", key(VTERM_KEY_PAGEUP), "0,73"},
        {"Left", key(VTERM_KEY_LEFT), "0,75"},
        {"Right", key(VTERM_KEY_RIGHT), "0,77"},
        {"End", key(VTERM_KEY_END), "0,79"},
        {"Down", key(VTERM_KEY_DOWN), "0,80"},
        {"PgDn", key(VTERM_KEY_PAGEDOWN), "0,81"},
        {"Insert", key(VTERM_KEY_INS), "0,82"},
        {"Delete", key(VTERM_KEY_DEL), "0,83"},
        {"Backspace (127)", key(VTERM_KEY_BACKSPACE), "8"},
        {"Backspace (8)", raw("\x08"), "8"},
        {"Enter", key(VTERM_KEY_ENTER), "13"},
        {"keypad Enter", key(VTERM_KEY_KP_ENTER), "13"},
        {"line feed", raw("\n"), "13"},
        {"Tab", key(VTERM_KEY_TAB), "9"},
        {"Esc", key(VTERM_KEY_ESCAPE), "27"},
        {"letter", [](PtyProgram& p) { p.Type("a"); }, "97"},
        {"e acute (CP437 130)", [](PtyProgram& p) { p.Type("é"); }, "130"},
        {"CTRL-C", [](PtyProgram& p) { p.Ctrl('c'); }, "3"},
        {"CTRL-S", [](PtyProgram& p) { p.Ctrl('s'); }, "19"},
        {"CTRL-Q", [](PtyProgram& p) { p.Ctrl('q'); }, "17"},
        {"CTRL-Z", [](PtyProgram& p) { p.Ctrl('z'); }, "26"},
        {"Home as a vt220 sends it", raw("\x1b[1~"), "0,71"},
        {"F1 as the Linux console sends it", raw("\x1b[[A"), "0,59"},
        {"Ctrl-Home", raw("\x1b[1;5H"), "0,119"},
        {"a sequence no key has", raw("\x1b[99~"), "0,0"},
    };
    // One program serves the whole table, so its count runs on from case to case.
    PtyProgram p(Launch(KEY_ECHO_PROGRAM));
    ASSERT_TRUE(p.WaitForText(1, 1, "READY")) << p.Dump();
    int count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.press(p);
        // The count tells a new key from the last one's text: both Backspace cases show 8, and
        // only COUNT 14 against COUNT 15 separates them. The closing space keeps COUNT 1 from
        // matching COUNT 10.
        std::string want = std::string("KEY ") + c.codes + " COUNT " + std::to_string(++count) + " ";
        // Stops at the first miss, as a lost key would put each later count off by one.
        ASSERT_TRUE(p.WaitForText(1, 1, want)) << "shown: " << p.Row(1);
    }
    p.Ctrl('d');
    auto status = p.WaitExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->Success()) << status->Describe();
    EXPECT_EQ(p.RestoreProblems(), "");
}

// The escape delay is the ESCDELAY setting: a lone ESC waits for it, and a sequence whose bytes come
// apart by less is still one key.
TEST(TerminalKeysE2e, ALoneEscWaitsForTheEscapeDelayASplitSequenceDoesNot) {
    PtyProgram p(Launch(KEY_ECHO_PROGRAM).Env("KRX_ESCDELAY", "400"));
    ASSERT_TRUE(p.WaitForText(1, 1, "READY")) << p.Dump();
    // Taken before the byte is sent, so a slow machine can only lengthen the measured time, never
    // bring it under the delay.
    auto start = std::chrono::steady_clock::now();
    p.SendRaw("\x1b");
    ASSERT_TRUE(p.WaitForText(1, 1, "KEY 27 COUNT 1 ")) << "shown: " << p.Row(1);
    // The delay is 400 ms; the bound leaves 10 ms for rounding.
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.39);

    // The pause of 0.2 s is under the 0.4 s delay, so the sequence is still open when its last
    // byte comes. Joined, the bytes are ESC [ A, the Up key, hence 0,72. COUNT 2 shows that the
    // first half did not count as a key of its own.
    p.SendRaw("\x1b[");
    ASSERT_TRUE(p.WaitForQuiet(0.2));
    p.SendRaw("A");
    ASSERT_TRUE(p.WaitForText(1, 1, "KEY 0,72 COUNT 2 ")) << "shown: " << p.Row(1);
    p.Ctrl('d');
    ASSERT_TRUE(p.WaitExit());
}

TEST(TerminalKeysE2e, AnEscapeDelayThatIsNoNumberIsReportedByName) {
    // No wait for READY here: the program is expected to end by itself, before it takes a key.
    PtyProgram p(Launch(KEY_ECHO_PROGRAM).Env("KRX_ESCDELAY", "fast"));
    auto status = p.WaitExit();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code, 1);
    EXPECT_TRUE(p.WaitForTextAnywhere("ESCDELAY must be a whole number")) << p.Dump();
}

TEST(TerminalKeysE2e, ATerminalTypeItCannotUseIsNamedWithItsValue) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "the terminal type (TERM) is not set"},
        {"no-such-terminal", "TERM=no-such-terminal is not known"},
        {"dumb", "TERM=dumb names a terminal that cannot position its cursor"},
    };
    for (const auto& [term, message] : cases) {
        SCOPED_TRACE(term);
        // Each value needs a program of its own, since a refused start ends with code 1.
        PtyProgram p(Launch(KEY_ECHO_PROGRAM).Env("TERM", term).Size(25, 132));
        auto status = p.WaitExit();
        ASSERT_TRUE(status);
        EXPECT_EQ(status->code, 1);
        EXPECT_TRUE(p.WaitForTextAnywhere(message)) << p.Dump();
    }
}

}  // namespace
}  // namespace krx::e2e
