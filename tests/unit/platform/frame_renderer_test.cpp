// The renderer's frames as a terminal shows them: its bytes are fed to a terminal emulator
// (libvterm), which must show exactly the screen model after every frame, and they cost what an
// operator's keys and the received text should cost.
#include "platform/screen/frame_renderer.hpp"

#include <gtest/gtest.h>
#include <vterm.h>

#include <random>

#include "platform/screen/cp437.hpp"

namespace krx {
namespace {

// A 25 x 80 xterm-like terminal.
class Emulator {
  public:
    // UTF-8 is turned on before any bytes arrive, or a line character of three bytes would be read
    // as three characters. The callbacks are set before the reset, so that the cursor visibility
    // it reports already reaches cursor_visible.
    Emulator() : m_vt(vterm_new(kRows, kCols)) {
        vterm_set_utf8(m_vt, 1);
        m_screen = vterm_obtain_screen(m_vt);
        // Static because libvterm keeps the pointer and does not copy the table. The place in the
        // list gives the meaning: the fourth entry hears of changed terminal properties.
        static const VTermScreenCallbacks callbacks = {nullptr, nullptr, nullptr, &Emulator::OnProp,
                                                       nullptr, nullptr, nullptr, nullptr};
        vterm_screen_set_callbacks(m_screen, &callbacks, this);
        vterm_screen_enable_altscreen(m_screen, 1);
        vterm_screen_reset(m_screen, 1);
    }
    ~Emulator() { vterm_free(m_vt); }
    // A copy would free the same terminal twice, and libvterm would go on reporting to the first
    // object's address.
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    void Feed(const std::string& bytes) {
        vterm_input_write(m_vt, bytes.data(), bytes.size());
        vterm_screen_flush_damage(m_screen);
    }
    // Rows and columns count from 1 here and from 0 in libvterm, so At(25, 80) reads its position
    // 24,79.
    VTermScreenCell At(int row, int col) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(m_screen, VTermPos{row - 1, col - 1}, &cell);
        return cell;
    }
    char32_t Char(int row, int col) const {
        uint32_t c = At(row, col).chars[0];
        return c == 0 ? U' ' : c;
    }
    VTermPos CursorPos() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(m_vt), &pos);
        return pos;
    }
    bool cursor_visible = true;

    // Where the emulator differs from the screen model: "" when it shows the model exactly.
    std::string Differences(const Screen& s) const {
        std::string out;
        for (int r = 1; r <= kRows; ++r)
            for (int c = 1; c <= kCols; ++c) {
                const Cell& want = s.At(r, c);
                int fg = want.attr & 0x0F, bg = want.attr >> 4;
                // The low four bits of an attribute are the foreground, the high four the
                // background. Text in its own background colour cannot be seen, so a blank is
                // expected: 0x77 gives 7 on 7, whatever the character.
                char32_t ch = fg == bg ? U' ' : Cp437ToUnicode(want.ch);
                VTermScreenCell got = At(r, c);
                // Colours themselves are not compared, just reverse and bold: 0x70 is 0 on 7, so
                // reverse and not bold; 0x0F is 15 on 0, so bold and not reverse.
                bool reverse = bg == 7 || bg >= 9, bold = fg >= 8;
                if (Char(r, c) != ch || got.attrs.reverse != reverse || got.attrs.bold != bold)
                    out += " cell " + std::to_string(r) + "," + std::to_string(c);
                if (out.size() > 200) return out;
            }
        if (cursor_visible != s.cursor.shown) out += " cursor visibility";
        VTermPos pos = CursorPos();
        if (s.cursor.shown && (pos.row + 1 != s.cursor.row || pos.col + 1 != s.cursor.col))
            out += " cursor at " + std::to_string(pos.row + 1) + "," + std::to_string(pos.col + 1);
        return out;
    }

  private:
    // A plain C callback, so the object comes back through the pointer given to
    // vterm_screen_set_callbacks. Returning 1 accepts the property; after a 0 libvterm would not
    // store the change.
    static int OnProp(VTermProp prop, VTermValue* val, void* self) {
        if (prop == VTERM_PROP_CURSORVISIBLE) static_cast<Emulator*>(self)->cursor_visible = val->boolean;
        return 1;
    }
    VTerm* m_vt;
    VTermScreen* m_screen;
};

// A renderer with its emulator; Draw() presents the screen as the console does (marks cleared after).
struct Terminal {
    // The enter string is read back from the renderer because the parameter has been moved from by
    // then. It goes to the emulator ahead of the first frame.
    explicit Terminal(TerminalCodes codes = TerminalCodes::Xterm()) : renderer(std::move(codes)) {
        emulator.Feed(renderer.codes().enter);
    }
    // Returns the very bytes the emulator was fed, so a test can weigh the cost and check the
    // picture of one frame. What the renderer sends depends on what it sent before, so a frame
    // kept from the emulator would put the two out of step.
    std::string Draw(Screen& s) {
        std::string bytes;
        renderer.Frame(s, bytes);
        s.ClearMarks();
        emulator.Feed(bytes);
        return bytes;
    }
    FrameRenderer renderer;
    Emulator emulator;
};

// Text past column 80 is dropped, not wrapped: "Member" from column 78 leaves "Mem". The row and
// the starting column are not checked.
void Write(Screen& s, int row, int col, const std::string& text, uint8_t attr) {
    for (size_t i = 0; i < text.size() && col + static_cast<int>(i) <= kCols; ++i)
        s.At(row, col + static_cast<int>(i)) = Cell{static_cast<uint8_t>(text[i]), attr};
}

// The defaults form's member number field: reverse, 8 wide, at 6,28, the block cursor in it.
Screen FormScreen() {
    Screen s;
    Write(s, 1, 1, std::string(71, ' '), kReverse);
    Write(s, 1, 72, "SCREEN 8", kNormal);
    Write(s, 2, 1, std::string(80, '\xcd'), kNormal);
    Write(s, 6, 3, "Member number ........:", kNormal);
    Write(s, 6, 28, "1234567 ", kReverse);
    Write(s, 25, 20, "Press ESCAPE when done; F10 To Return to Menu", kNormal);
    s.cursor = {6, 28, true, true};
    return s;
}

TEST(FrameRenderer, TheTerminalShowsTheModelAfterEveryFrame) {
    std::mt19937 random(20240611);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const uint8_t attrs[] = {kNormal, kReverse, Attr(15, 0), Attr(0, 0), Attr(7, 7), Attr(15, 7)};
    // Accented letters, rules and blocks are one cell each but two or three bytes in UTF-8, so a
    // mix-up of bytes and columns shows here.
    const std::string texts[] = {"Member", "\xcd\xcd\xcd", "caf\x82", "\xdb\xb0", "x", "1.11", "  "};
    Terminal t;
    Screen s;
    for (int frame = 0; frame < 400; ++frame) {
        for (int op = pick(1, 6); op > 0; --op) {
            // Of ten equal chances one clears, two scroll, one moves the cursor and six write
            // text. The upper ends 6 and 5 in the default case are the last indexes of texts and
            // attrs and must change with them.
            switch (pick(0, 9)) {
                case 0:
                    s.Clear(kNormal);
                    break;
                case 1:
                case 2:
                    for (int n = pick(1, 3); n > 0; --n) s.ScrollUp(1, 24, kNormal);
                    Write(s, 24, 1, "a received line " + std::to_string(frame), kNormal);
                    break;
                case 3:
                    s.cursor = {pick(1, kRows), pick(1, kCols), pick(0, 1) == 1, pick(0, 1) == 1};
                    break;
                default:
                    Write(s, pick(1, kRows), pick(1, kCols), texts[pick(0, 6)], attrs[pick(0, 5)]);
            }
        }
        t.Draw(s);
        std::string differences = t.emulator.Differences(s);
        ASSERT_EQ(differences, "") << "frame " << frame << "\n" << s.Dump();
    }
}

TEST(FrameRenderer, AKeyInAFormCostsFewBytesAndAnUnchangedScreenNone) {
    Terminal t;
    Screen s = FormScreen();
    std::string first = t.Draw(s);
    EXPECT_GT(first.size(), 200u);
    EXPECT_EQ(t.Draw(s), "") << "nothing changed, nothing sent";

    struct Step {
        const char* name;
        std::function<void(Screen&)> key;
    } steps[] = {
        {"a digit typed", [](Screen& x) { Write(x, 6, 28, "9", kReverse), x.cursor.col = 29; }},
        {"another digit", [](Screen& x) { Write(x, 6, 29, "8", kReverse), x.cursor.col = 30; }},
        {"Home", [](Screen& x) { x.cursor.col = 28; }},
        {"Right", [](Screen& x) { x.cursor.col = 29; }},
        {"Left", [](Screen& x) { x.cursor.col = 28; }},
        {"Down to the next field",
         [](Screen& x) {
             x.cursor = {7, 28, true, true};
         }},
        {"the cursor hidden", [](Screen& x) { x.cursor.shown = false; }},
        {"and shown", [](Screen& x) { x.cursor.shown = true; }},
    };
    // The steps share one screen and build on each other: "Home" starts from column 30, where the
    // second digit left the cursor. For scale, a cursor move such as ESC [ 6 ; 29 H is 7 bytes.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.key(s);
        std::string bytes = t.Draw(s);
        EXPECT_LT(bytes.size(), 20u);
        EXPECT_EQ(t.emulator.Differences(s), "");
    }
}

TEST(FrameRenderer, ReceivedTextThatScrollsCostsOnlyItsNewLine) {
    Terminal t;
    Screen s;
    // Rows of 76 or 77 characters: drawing 23 of them again would cost over 1700 bytes, against a
    // limit of 60, of which the new text takes 15.
    for (int r = 1; r <= 24; ++r) Write(s, r, 1, "line " + std::to_string(r) + std::string(70, '.'), kNormal);
    Write(s, 25, 1, "F10=Return to Menu", kReverse);
    t.Draw(s);
    s.ScrollUp(1, 24, kNormal);
    Write(s, 24, 1, "the newest line", kNormal);
    std::string bytes = t.Draw(s);
    EXPECT_LT(bytes.size(), 60u) << "the other 23 rows are moved, not drawn again";
    EXPECT_EQ(t.emulator.Differences(s), "");
    EXPECT_EQ(t.emulator.Char(1, 6), U'2');
    EXPECT_EQ(t.emulator.Char(25, 1), U'F') << "the status line does not scroll";
}

TEST(FrameRenderer, WithoutUtf8TheFramesAreLineCharactersOrAsciiNeverOtherBytes) {
    struct Case {
        const char* name;
        // Pairs as in terminfo: the VT100 letter, then what the terminal wants for it; q is the
        // horizontal line and x the vertical. That set has no double lines, so the double rule
        // 0xcd comes out as the single U+2500.
        std::string acsc;
        char32_t rule_shown;
    } cases[] = {{"line-drawing set", "qqxxlljj", U'\u2500'}, {"none", "", U'='}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalCodes codes = TerminalCodes::Xterm();
        codes.glyphs = MakeGlyphs(false, c.acsc);
        Terminal t(codes);
        Screen s;
        Write(s, 2, 1, std::string(80, '\xcd'), kNormal);
        Write(s, 3, 1, "caf\x82 \xb3", kNormal);
        std::string bytes = t.Draw(s);
        // The cast matters where char is signed: a byte such as 0xcd would be negative there and
        // pass.
        for (char b : bytes)
            ASSERT_LT(static_cast<unsigned char>(b), 0x80) << "a byte the locale cannot show";
        EXPECT_EQ(t.emulator.Char(2, 1), c.rule_shown);
        EXPECT_EQ(t.emulator.Char(2, 80), c.rule_shown);
        EXPECT_EQ(t.emulator.Char(3, 4), U'?') << "a character the locale has not";
        EXPECT_EQ(t.emulator.Char(3, 5), U' ');
        EXPECT_EQ(t.emulator.Char(3, 6), c.acsc.empty() ? U'|' : U'\u2502');
    }
}

TEST(FrameRenderer, TheCursorIsShownAndBlockShapedExactlyWhenTheModelSaysSo) {
    const std::string kShow = "\x1b[?25h", kHide = "\x1b[?25l", kBlock = "\x1b[1 q",
                      kNormalShape = "\x1b[0 q";
    Terminal t;
    Screen s;
    auto has = [](const std::string& bytes, const std::string& what) {
        return bytes.find(what) != std::string::npos;
    };
    std::string bytes = t.Draw(s);
    EXPECT_TRUE(has(bytes, kHide));
    EXPECT_FALSE(has(bytes, kNormalShape)) << "the terminal's own shape is left alone";

    s.cursor = {21, 47, true, false};
    bytes = t.Draw(s);
    EXPECT_TRUE(has(bytes, kShow));
    EXPECT_FALSE(has(bytes, kBlock));
    EXPECT_FALSE(t.renderer.shape_changed());

    s.cursor.block = true;
    bytes = t.Draw(s);
    EXPECT_TRUE(has(bytes, kBlock));
    EXPECT_FALSE(has(bytes, kShow)) << "already shown";
    EXPECT_TRUE(t.renderer.shape_changed());

    s.cursor.shown = false;
    // Compared whole: neither a position nor the shape is sent again with it.
    EXPECT_EQ(t.Draw(s), kHide);
    s.cursor.shown = true;
    EXPECT_EQ(t.Draw(s), kShow) << "shown again, still a block";
    s.cursor.block = false;
    EXPECT_EQ(t.Draw(s), kNormalShape);
    EXPECT_EQ(t.emulator.Differences(s), "");

    // A terminal without shapes gets none.
    TerminalCodes plain = TerminalCodes::Xterm();
    plain.block_cursor = plain.normal_cursor = "";
    Terminal p(plain);
    s.cursor.block = true;
    EXPECT_FALSE(has(p.Draw(s), " q"));
}

// Row 25 has an x in all 80 columns of the model but in 79 on the terminal, so Differences would
// report the last cell and is not used here.
TEST(FrameRenderer, TheBottomRightCellIsLeftAloneWhereWritingItWouldScroll) {
    TerminalCodes codes = TerminalCodes::Xterm();
    codes.last_cell_scrolls = true;
    Terminal t(codes);
    Screen s;
    Write(s, 25, 1, std::string(80, 'x'), kNormal);
    Write(s, 1, 1, "top", kNormal);
    t.Draw(s);
    EXPECT_EQ(t.emulator.Char(25, 79), U'x');
    EXPECT_EQ(t.emulator.Char(25, 80), U' ');
    EXPECT_EQ(t.emulator.Char(1, 1), U't') << "nothing scrolled";
}

}  // namespace
}  // namespace krx
