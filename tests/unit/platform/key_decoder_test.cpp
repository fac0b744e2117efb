// The terminal's bytes as the PC's keys: every common encoding of the keys the programs use, reads
// that end inside a sequence, the lone Esc, and sequences nobody knows, which must never type.
#include "platform/terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <cctype>

#include "platform/terminal/keyboard.hpp"

namespace krx {
namespace {

using Keys = std::vector<std::string>;

// Readable key names for failure messages: "F1", "Ext 119", "'x'", "13".
std::string Name(const std::string& k) {
    // Function keys are asked for first because they are extended keys too; F1 would otherwise
    // read as an Ext number. Space and control characters come out as numbers, such as 32.
    if (int f = key::FNumber(k)) return "F" + std::to_string(f);
    if (key::IsExtended(k)) return "Ext " + std::to_string(key::ScanCode(k));
    int c = key::CharCode(k);
    if (c > 32 && c < 127) return std::string("'") + static_cast<char>(c) + "'";
    return std::to_string(c);
}

std::string Names(const Keys& keys) {
    std::string out;
    for (const auto& k : keys) out += (out.empty() ? "" : " ") + Name(k);
    return out.empty() ? "(none)" : out;
}

struct Case {
    const char* name;
    Keys reads;  // what each read() returns, in order
    Keys want;
    bool expire = false;  // the terminal then sends nothing for the escape delay
};

// The decoder is the caller's, so bytes it holds carry over from read to read. Expire is called
// for marked cases alone; in the others the keys have to come out without waiting.
Keys Decode(KeyDecoder& d, const Case& c) {
    Keys got;
    for (const auto& r : c.reads) d.Feed(r, got);
    if (c.expire) d.Expire(got);
    return got;
}

// Right keys are not enough: bytes still held would mix into the next read. Keys are compared by
// name, so a failure is readable.
void Check(KeyDecoder& d, const Case& c) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Names(Decode(d, c)), Names(c.want));
    EXPECT_FALSE(d.Holding()) << "bytes left held";
}

const std::string kCtrlHome = key::Ext(119), kAltUp = key::Ext(152), kCtrlUp = key::Ext(141);
const std::string kShiftF1 = key::Ext(84), kCtrlF1 = key::Ext(94), kCtrlF5 = key::Ext(98);
const std::string kAltX = key::Ext(45);

TEST(KeyDecoder, EveryCommonEncodingOfTheKeysTheProgramsUse) {
    // The number after the semicolon is 1 plus Shift 1, Alt 2, Ctrl 4: in ESC [ 1 ; 5 H it is 1 +
    // 4, so Ctrl-Home, and 3 is Alt. rxvt changes the final byte instead, ^ for Ctrl and $ for
    // Shift. The second bracket of ESC [ [ A must not be taken as the end, or the A would be
    // typed. Keypad letters p to y are the digits 0 to 9.
    const Case cases[] = {
        {"CSI arrows", {"\x1b[A\x1b[B\x1b[C\x1b[D"}, {key::kUp, key::kDown, key::kRight, key::kLeft}},
        {"SS3 arrows", {"\x1bOA\x1bOB\x1bOC\x1bOD"}, {key::kUp, key::kDown, key::kRight, key::kLeft}},
        {"Home and End, CSI and SS3",
         {"\x1b[H\x1b[F\x1bOH\x1bOF"},
         {key::kHome, key::kEnd, key::kHome, key::kEnd}},
        {"Home and End, numbered",
         {"\x1b[1~\x1b[4~\x1b[7~\x1b[8~"},
         {key::kHome, key::kEnd, key::kHome, key::kEnd}},
        {"Insert Delete PgUp PgDn",
         {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"},
         {key::kInsert, key::kDelete, key::kPgUp, key::kPgDn}},
        {"xterm F1-F4", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {key::F(1), key::F(2), key::F(3), key::F(4)}},
        {"xterm F5-F10",
         {"\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"},
         {key::F(5), key::F(6), key::F(7), key::F(8), key::F(9), key::F(10)}},
        {"vt220 and PuTTY F1-F4",
         {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~"},
         {key::F(1), key::F(2), key::F(3), key::F(4)}},
        {"Linux console F1-F5",
         {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"},
         {key::F(1), key::F(2), key::F(3), key::F(4), key::F(5)}},
        {"F11 and F12", {"\x1b[23~\x1b[24~"}, {key::Ext(133), key::Ext(134)}},
        {"Ctrl-Home, an extended key no form uses", {"\x1b[1;5H"}, {kCtrlHome}},
        {"Shift-F1 and Ctrl-F5, xterm", {"\x1b[1;2P\x1b[15;5~"}, {kShiftF1, kCtrlF5}},
        {"Shift leaves the cursor keys as they are", {"\x1b[1;2A"}, {key::kUp}},
        {"modifier after SS3", {"\x1bO5P"}, {kCtrlF1}},
        {"rxvt: Ctrl-F1, Shift-Home, Ctrl-Up", {"\x1b[11^\x1b[7$\x1bOa"}, {kCtrlF1, key::kHome, kCtrlUp}},
        {"Alt as a leading ESC, and as a modifier", {"\x1b\x1b[A\x1b[1;3A"}, {kAltUp, kAltUp}},
        {"application keypad types its characters",
         {"\x1bOp\x1bOy\x1bOn\x1bOM"},
         {"0", "9", ".", key::kEnter}},
    };
    for (const auto& c : cases) {
        KeyDecoder d;
        Check(d, c);
    }
}

TEST(KeyDecoder, ControlBytesAndTextAsThePcHasThem) {
    // The string of control bytes is given its length, 4, because the NUL it starts with would end
    // it at once. In the last case 0xc3 opens a two-byte character that x cannot continue, so 0xc3
    // is dropped and x is still typed; 0x80 has nothing before it to continue.
    const Case cases[] = {
        {"Backspace as 127 or 8", {"\x7f\b"}, {key::kBackspace, key::kBackspace}},
        {"Enter as CR or LF", {"\r\n"}, {key::kEnter, key::kEnter}},
        {"CTRL-@ has a scan code; other control keys are themselves",
         {std::string("\0\x03\t\x13", 4)},
         {key::Ext(3), "\x03", "\t", "\x13"}},
        {"UTF-8 to CP437", {"a\xc3\xa9\xe2\x95\x90"}, {"a", "\x82", "\xcd"}},
        {"characters the PC cannot show are dropped",
         {"\xe2\x82\xac"
          "b"},
         {"b"}},
        {"bytes that are no UTF-8 are dropped", {"\xff\xc3x\x80y"}, {"x", "y"}},
    };
    for (const auto& c : cases) {
        KeyDecoder d;
        Check(d, c);
    }
    // A terminal that is not UTF-8 sends Latin-1.
    KeyDecoder latin1(false);
    // In Latin-1 the byte 0xe9 is a whole character; read as UTF-8 it would open one of three
    // bytes and be held.
    Check(latin1, {"Latin-1", {"\xe9"}, {"\x82"}});
}

TEST(KeyDecoder, ReadsThatEndInsideASequenceMakeOneKey) {
    // None of these expires, so the key must come out with its last byte. The a and b around the
    // cut ESC O P show that text on both sides keeps its order.
    const Case cases[] = {
        {"byte by byte", {"\x1b", "[", "1", "~"}, {key::kHome}},
        {"cut in the number", {"\x1b[1", "5~"}, {key::F(5)}},
        {"cut after the introducer", {"a\x1bO", "Pb"}, {"a", key::F(1), "b"}},
        {"Linux console, cut", {"\x1b[", "[", "A"}, {key::F(1)}},
        {"Alt prefix, cut", {"\x1b", "\x1b", "[A"}, {kAltUp}},
        {"UTF-8, cut", {"\xc3", "\xa9"}, {"\x82"}},
    };
    for (const auto& c : cases) {
        KeyDecoder d;
        Check(d, c);
    }
}

TEST(KeyDecoder, ALoneEscIsTheEscKeyOnceTheTerminalIsQuiet) {
    KeyDecoder d;
    Keys got;
    // Done by hand, since Check looks at the end state and here the held state in between counts.
    // Calling Expire takes the place of a real wait.
    d.Feed("\x1b", got);
    EXPECT_TRUE(got.empty()) << "an ESC may begin a sequence: held until the terminal is quiet";
    EXPECT_TRUE(d.Holding());
    d.Expire(got);
    EXPECT_EQ(Names(got), Names({key::kEsc}));

    // Two ESCs could still begin ESC ESC [ A, so they need the expiry too. Enter settles the
    // matter at once, and in ESC ESC x the second ESC belongs to the x. A cut escape sequence
    // gives one unknown key, a cut character none.
    const Case cases[] = {
        {"Esc pressed twice", {"\x1b\x1b"}, {key::kEsc, key::kEsc}, true},
        {"Esc, then a letter after the escape delay", {"\x1b"}, {key::kEsc}, true},
        {"Esc, then Enter", {"\x1b\r"}, {key::kEsc, key::kEnter}},
        {"Esc, then Alt and a letter", {"\x1b\x1bx"}, {key::kEsc, kAltX}},
        {"a sequence cut off for good is an unknown key, never typed", {"\x1b[1;"}, {key::kUnknown}, true},
        {"ESC [ cut off", {"\x1b["}, {key::kUnknown}, true},
        {"a UTF-8 character cut off is dropped", {"\xe2\x95"}, {}, true},
    };
    for (const auto& c : cases) {
        KeyDecoder fresh;
        Check(fresh, c);
    }
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWholeAndTypeNothing) {
    // The x or Enter behind a sequence marks its end: swallowing too little would type more, too
    // much would lose it. In the last case over 200 bytes come in two reads, and the second read's
    // digits are still swallowed up to the ~.
    const Case cases[] = {
        {"ESC [ 9 9 ~", {"\x1b[99~x"}, {key::kUnknown, "x"}},
        {"ESC O Z", {"\x1bOZx"}, {key::kUnknown, "x"}},
        {"a private reply", {"\x1b[?1;2cx"}, {key::kUnknown, "x"}},
        {"more parameters than a key has", {"\x1b[1;5;7Hx"}, {key::kUnknown, "x"}},
        {"CSI u", {"\x1b[13;5ux"}, {key::kUnknown, "x"}},
        {"with an intermediate byte", {"\x1b[1 qx"}, {key::kUnknown, "x"}},
        {"an unknown Linux console key", {"\x1b[[Zx"}, {key::kUnknown, "x"}},
        {"broken by a control byte, which is a key of its own", {"\x1b[12\r"}, {key::kUnknown, key::kEnter}},
        {"split across reads", {"\x1b[9", "9", "~x"}, {key::kUnknown, "x"}},
        {"too long to hold",
         {"\x1b[" + std::string(100, '1'), std::string(100, '2') + "~x"},
         {key::kUnknown, "x"}},
    };
    for (const auto& c : cases) {
        KeyDecoder d;
        Check(d, c);
    }
}

// Alt and a character as most terminals send it: ESC and the character, in one read or in two
// before the escape delay. One key, never the Esc key and a typed character.
TEST(KeyDecoder, EscAndAPrintableCharacterTogetherAreAltAndThatKey) {
    // Letters give the scan code of their key, so x and X are both 45; digits run from 120 for 1
    // to 129 for 0. The literal is split between "\x1b" and a digit, or the digit would become
    // part of the hex escape.
    const Case cases[] = {
        {"Alt+x in one read", {"\x1bx"}, {kAltX}},
        {"Alt+X (Shift) is the same key", {"\x1bX"}, {kAltX}},
        {"Alt+x in two reads within the delay", {"\x1b", "x"}, {kAltX}},
        {"Alt+q, Alt+m, Alt+1, Alt+0",
         {"\x1bq\x1bm\x1b"
          "1\x1b"
          "0"},
         {key::Ext(16), key::Ext(50), key::Ext(120), key::Ext(129)}},
        {"Alt and a character the PC has no code for", {"\x1b;\x1b "}, {key::kUnknown, key::kUnknown}},
        {"text goes on after it", {"\x1bxab"}, {kAltX, "a", "b"}},
        // ESC [ and ESC O begin sequences: Alt+[ and Alt+Shift+O are not keys the decoder knows.
        {"ESC O and a final byte is the keypad", {"\x1bOy"}, {"9"}},
    };
    for (const auto& c : cases) {
        KeyDecoder fresh;
        Check(fresh, c);
    }
    // With a signed char a bound of 0x7f would never be passed and the loop would not end.
    for (char c = 0x20; c <= 0x7e; ++c) {
        // These two open a sequence and would stay held, leaving got empty.
        if (c == '[' || c == 'O') continue;
        KeyDecoder fresh;
        Keys got;
        fresh.Feed(std::string("\x1b") + c, got);
        ASSERT_EQ(got.size(), 1u) << c;
        // This holds for characters without an Alt code as well, since kUnknown counts as an
        // extended key.
        EXPECT_TRUE(key::IsExtended(got[0])) << c << ": nothing typed";
        EXPECT_NE(got[0], key::kEsc);
        EXPECT_EQ(key::IsAlt(got[0]), std::isalnum(static_cast<unsigned char>(c)) != 0) << c;
    }
}

TEST(KeyDecoder, TheTerminalsOwnEntriesComeFirst) {
    KeyDecoder d;
    d.Add("\x1b[M", key::F(1));   // a console that sends ESC [ M for F1
    d.Add("\x7f", key::kDelete);  // and 127 for its Delete key
    // Without its entry 127 is Backspace; 8 still is, and the built-in ESC [ A still works beside
    // the added ones.
    Check(d, {"own entries", {"\x1b[M\x7f\b\x1b[A"}, {key::F(1), key::kDelete, key::kBackspace, key::kUp}});
    Check(d, {"an own entry, cut", {"\x1b[", "M"}, {key::F(1)}});
}

}  // namespace
}  // namespace krx
