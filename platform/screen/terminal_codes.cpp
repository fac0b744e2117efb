/*
 * Builds the table of what to write for each CP437 code, and a ready set of control strings for an
 * xterm-compatible terminal. The table is filled in one pass through a chain of fallbacks: UTF-8
 * or plain ASCII, then the terminal's line-drawing set or an ASCII look-alike, then the locale's
 * encoding, then '?'. The xterm set gets its glyphs from the same function.
 */
#include "platform/screen/terminal_codes.hpp"

#include "platform/base/printf_text.hpp"
#include "platform/screen/cp437.hpp"

namespace krx {
namespace {

// The PC's line and shade characters: the line-drawing set's letter for each (the double lines
// become single ones there), and the plain ASCII that stands in where a terminal has no such set.
struct LineChar {
    char32_t cp;
    char letter;
    char ascii;
};
constexpr LineChar kLineChars[] = {
    {U'\u2500', 'q', '-'}, {U'\u2502', 'x', '|'}, {U'\u250C', 'l', '+'}, {U'\u2510', 'k', '+'},
    {U'\u2514', 'm', '+'}, {U'\u2518', 'j', '+'}, {U'\u251C', 't', '+'}, {U'\u2524', 'u', '+'},
    {U'\u252C', 'w', '+'}, {U'\u2534', 'v', '+'}, {U'\u253C', 'n', '+'}, {U'\u2550', 'q', '='},
    {U'\u2551', 'x', '|'}, {U'\u2552', 'l', '+'}, {U'\u2553', 'l', '+'}, {U'\u2554', 'l', '+'},
    {U'\u2555', 'k', '+'}, {U'\u2556', 'k', '+'}, {U'\u2557', 'k', '+'}, {U'\u2558', 'm', '+'},
    {U'\u2559', 'm', '+'}, {U'\u255A', 'm', '+'}, {U'\u255B', 'j', '+'}, {U'\u255C', 'j', '+'},
    {U'\u255D', 'j', '+'}, {U'\u255E', 't', '+'}, {U'\u255F', 't', '+'}, {U'\u2560', 't', '+'},
    {U'\u2561', 'u', '+'}, {U'\u2562', 'u', '+'}, {U'\u2563', 'u', '+'}, {U'\u2564', 'w', '+'},
    {U'\u2565', 'w', '+'}, {U'\u2566', 'w', '+'}, {U'\u2567', 'v', '+'}, {U'\u2568', 'v', '+'},
    {U'\u2569', 'v', '+'}, {U'\u256A', 'n', '+'}, {U'\u256B', 'n', '+'}, {U'\u256C', 'n', '+'},
    {U'\u2591', 'a', '#'}, {U'\u2592', 'a', '#'}, {U'\u2593', 'a', '#'}, {U'\u2588', '0', '#'},
};

}  // namespace

GlyphTable MakeGlyphs(bool utf8, std::string_view acsc, const std::function<std::string(char32_t)>& encode) {
    // acsc pairs a line-drawing letter with the byte this terminal shows it for.
    std::array<char, 128> line_byte{};
    // A letter without a partner at the end is dropped, and the 128 check keeps the index inside
    // the table. Letters not named stay 0, which later means the terminal has no line-drawing byte
    // for them.
    for (size_t i = 0; i + 1 < acsc.size(); i += 2)
        if (static_cast<unsigned char>(acsc[i]) < 128)
            line_byte[static_cast<unsigned char>(acsc[i])] = acsc[i + 1];

    GlyphTable glyphs;
    for (int code = 0; code < 256; ++code) {
        char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(code));
        Glyph& g = glyphs[static_cast<size_t>(code)];
        if (utf8 || (cp >= 32 && cp < 127)) {
            g.bytes = Utf8Encode(cp);
            continue;
        }
        const LineChar* line = nullptr;
        for (const auto& l : kLineChars)
            if (l.cp == cp) line = &l;
        if (line) {
            // Code 0xC9 is U+2554, letter 'l': an acsc of "ll" gives the byte 'l' marked as line
            // drawing, an empty acsc gives '+' unmarked. The mark matters because the same byte
            // outside the line-drawing set shows as a plain letter.
            char b = line_byte[static_cast<unsigned char>(line->letter)];
            g = b ? Glyph{std::string(1, b), true} : Glyph{std::string(1, line->ascii), false};
            continue;
        }
        // An empty std::function throws when called, hence the test; no encoder and no encoding
        // both end as '?'.
        g.bytes = encode ? encode(cp) : "";
        if (g.bytes.empty()) g.bytes = "?";
    }
    return glyphs;
}

TerminalCodes TerminalCodes::Xterm(bool utf8) {
    TerminalCodes t;
    t.move = [](int row, int col) { return Format("\x1b[%d;%dH", row, col); };
    t.scroll_region = [](int top, int bottom) { return Format("\x1b[%d;%dr", top, bottom); };
    t.clear = "\x1b[H\x1b[2J";
    t.attrs_off = "\x1b(B\x1b[m";
    t.reverse = "\x1b[7m";
    t.bold = "\x1b[1m";
    t.line_drawing_on = "\x1b(0";
    t.line_drawing_off = "\x1b(B";
    t.block_cursor = "\x1b[1 q";
    t.normal_cursor = "\x1b[0 q";
    t.bell = "\a";
    t.enter = "\x1b[?1049h";
    t.leave = "\x1b[?1049l";
    // Each letter stands for itself here. There is no pair for '0', so without UTF-8 the full
    // block U+2588 becomes '#'; with no encoder given, characters outside ASCII and the line table
    // become '?'.
    t.glyphs = MakeGlyphs(utf8, "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~");
    return t;
}

}  // namespace krx
