// What the screen renderer writes to make a terminal show the screen: the terminal's control
// strings (from its terminfo entry, padding taken out) and what is written for each CP437 code.
//
// The cursor is shown and hidden with DECTCEM (ESC [ ? 25 h / l), which every terminal in use
// understands, rather than with terminfo's cnorm/cvvis: in some entries cvvis only changes the
// cursor's shape and leaves a hidden cursor hidden. The block shape is DECSCUSR where the terminal
// has it (terminfo's Ss, or a terminal family known to take it), the Linux console's own cursor
// size sequence there, and nothing where a terminal has no shapes.
//
// In a UTF-8 locale every CP437 code is written as its Unicode character. Otherwise the PC's line
// characters are the terminal's line-drawing set (or -, |, + and = where it has none), other
// characters what the locale can show, and '?' the rest: never bytes the terminal cannot read.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace krx {

struct Glyph {
    std::string bytes;
    bool line_drawing = false;  // from the alternate character set
};
using GlyphTable = std::array<Glyph, 256>;

struct TerminalCodes {
    // Rows and columns count from 1.
    std::function<std::string(int row, int col)> move;
    // Scrolling region (rows top..bottom); empty when the terminal has none.
    std::function<std::string(int top, int bottom)> scroll_region;
    std::string index = "\n";  // scrolls the region up one line from its bottom row
    std::string clear;         // clears the screen, the cursor to the top left
    std::string attrs_off, reverse, bold;
    std::string line_drawing_on, line_drawing_off;
    std::string show_cursor = "\x1b[?25h", hide_cursor = "\x1b[?25l";
    std::string block_cursor, normal_cursor;  // empty: the terminal has one shape
    std::string bell;                         // empty: the terminal cannot beep
    std::string enter, leave;                 // full-screen mode (the alternate screen)
    // Writing the bottom right cell of the window scrolls it (automatic margins without the
    // deferred wrap that most terminals have).
    bool last_cell_scrolls = false;
    GlyphTable glyphs;

    // An xterm-compatible terminal (the renderer's tests use it).
    static TerminalCodes Xterm(bool utf8 = true);
};

// The glyphs for a terminal. acsc: the terminal's line-drawing pairs as terminfo gives them
// (empty: none). encode: the locale's bytes for a code point, "" when it cannot show it (unused in
// UTF-8).
GlyphTable MakeGlyphs(bool utf8, std::string_view acsc,
                      const std::function<std::string(char32_t)>& encode = nullptr);

}  // namespace krx
