/*
 * Reads the terminal's description through terminfo's own calls and turns it into control strings
 * for output and byte sequences for the key decoder. LoadTerminfo has to come first, because the
 * lookups here work on the entry it loads; UnloadTerminfo frees that entry. A capability the entry
 * lacks comes back as an empty string, and the code then falls back, leaves the feature out or,
 * for cursor positioning, refuses the terminal.
 */
#include "platform/terminal/terminal_terminfo.hpp"

#include <curses.h>
#include <term.h>
#include <unistd.h>
// terminfo names its capabilities as macros; these clash with the control strings' names.
#undef bell
#undef move
#undef clear

#include <cstdlib>
#include <string_view>

#include "platform/terminal/keyboard.hpp"

namespace krx {
namespace {

// The entry's string without its padding marks ("$<5>", "$<100/>"): output here is not timed.
std::string WithoutPadding(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // "ab$<5>c" gives "abc": i jumps to the '>' and the loop's own step passes it. A "$<" with
        // no '>' after it is kept as ordinary text.
        if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
            size_t end = s.find('>', i);
            if (end != std::string_view::npos) {
                i = end;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::string Cap(const char* name) {
    const char* s = tigetstr(name);
    // tigetstr returns null for a capability the entry lacks and -1 for a name that is not a
    // string capability; both become "", so callers test only for empty.
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return "";
    return WithoutPadding(s);
}

bool Flag(const char* name) { return tigetflag(name) == 1; }

std::string Param2(const std::string& cap, int a, int b) {
    const char* s = tiparm(cap.c_str(), a, b);
    return s ? WithoutPadding(s) : "";
}

bool TermStartsWith(std::initializer_list<std::string_view> families) {
    const char* term = std::getenv("TERM");
    std::string_view t = term ? term : "";
    for (auto f : families)
        if (t.substr(0, f.size()) == f) return true;
    return false;
}

// DECSCUSR where the entry has Ss, or where TERM names a family that takes it although its entry
// does not say so (tmux under its screen entries, rxvt-unicode); the Linux console's own cursor
// sizes there; no shapes elsewhere (a vt220 has one).
void ChooseCursorShapes(TerminalCodes& c) {
    bool decscusr = !Cap("Ss").empty() || TermStartsWith({"xterm", "screen", "tmux", "rxvt", "putty", "vte",
                                                          "gnome", "konsole", "alacritty", "foot", "kitty"});
    if (decscusr) {
        c.block_cursor = "\x1b[1 q";
        c.normal_cursor = "\x1b[0 q";  // the shape the terminal is set up with
    } else if (TermStartsWith({"linux"})) {
        c.block_cursor = Cap("cvvis");
        c.normal_cursor = Cap("cnorm");
        // Both strings or neither: a block cursor with no way back would outlast the program.
        if (c.block_cursor.empty() || c.normal_cursor.empty()) c.block_cursor = c.normal_cursor = "";
    }
}

}  // namespace

bool LoadTerminfo(std::string* why) {
    // The installer fixes TERM, so the reason names the value it has (control bytes shown as '?').
    const char* env = std::getenv("TERM");
    std::string term = env ? env : "";
    for (char& c : term)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    int err = 0;
    if (term.empty()) {
        if (why)
            *why =
                "the terminal type (TERM) is not set; set TERM to the terminal's type, such as "
                "xterm-256color";
        return false;
    }
    // Given &err, setupterm returns a failure; with a null pointer there it would print a message
    // and exit the program. It reads TERM itself, so the masked copy serves only the messages.
    if (setupterm(nullptr, STDOUT_FILENO, &err) != OK) {
        if (why) *why = "the terminal type TERM=" + term + " is not known (no terminfo entry for it)";
        return false;
    }
    if (Cap("cup").empty()) {
        UnloadTerminfo();
        if (why)
            *why = "the terminal type TERM=" + term + " names a terminal that cannot position its cursor";
        return false;
    }
    return true;
}

void UnloadTerminfo() {
    if (cur_term) del_curterm(cur_term);
    cur_term = nullptr;
}

TerminalCodes TerminfoCodes(bool utf8, const std::function<std::string(char32_t)>& encode) {
    TerminalCodes c;
    std::string cup = Cap("cup"), csr = Cap("csr");
    // Rows and columns count from 1 here and from 0 in terminfo, so move(1, 1) passes 0, 0.
    c.move = [cup](int row, int col) { return Param2(cup, row - 1, col - 1); };
    if (!csr.empty())
        c.scroll_region = [csr](int top, int bottom) { return Param2(csr, top - 1, bottom - 1); };
    c.index = Cap("ind");
    if (c.index.empty()) c.index = "\n";
    c.clear = Cap("clear");
    if (c.clear.empty()) c.clear = c.move(1, 1) + Cap("ed");
    c.attrs_off = Cap("sgr0");
    // Without a string that turns attributes off, reverse and bold could not be ended, so they are
    // not taken from the entry.
    if (!c.attrs_off.empty()) {
        c.reverse = Cap("rev");
        c.bold = Cap("bold");
    }
    std::string acsc = Cap("acsc");
    c.line_drawing_on = Cap("smacs");
    c.line_drawing_off = Cap("rmacs");
    // The line-drawing map is of use only if the character set can be switched both on and off.
    if (c.line_drawing_on.empty() || c.line_drawing_off.empty()) acsc.clear();
    ChooseCursorShapes(c);
    c.bell = Cap("bel");
    c.enter = Cap("smcup") + (utf8 ? "" : Cap("enacs"));
    c.leave = Cap("rmcup");
    // With am but no xenl the cursor wraps as soon as the last column is written, so filling the
    // bottom right cell would scroll the screen.
    c.last_cell_scrolls = Flag("am") && !Flag("xenl");
    c.glyphs = MakeGlyphs(utf8, acsc, encode);
    return c;
}

void AddTerminfoKeys(KeyDecoder& decoder) {
    struct KeyCap {
        const char* name;
        std::string key;
    };
    const KeyCap caps[] = {
        {"kcuu1", key::kUp},     {"kcud1", key::kDown},   {"kcuf1", key::kRight},  {"kcub1", key::kLeft},
        {"khome", key::kHome},   {"kend", key::kEnd},     {"kich1", key::kInsert}, {"kdch1", key::kDelete},
        {"kpp", key::kPgUp},     {"knp", key::kPgDn},     {"kf1", key::F(1)},      {"kf2", key::F(2)},
        {"kf3", key::F(3)},      {"kf4", key::F(4)},      {"kf5", key::F(5)},      {"kf6", key::F(6)},
        {"kf7", key::F(7)},      {"kf8", key::F(8)},      {"kf9", key::F(9)},      {"kf10", key::F(10)},
        {"kf11", key::Ext(133)}, {"kf12", key::Ext(134)}, {"kcbt", key::Ext(15)},  {"ka1", key::kHome},
        {"ka3", key::kPgUp},     {"kb2", key::Ext(76)},   {"kc1", key::kEnd},      {"kc3", key::kPgDn},
        {"kent", key::kEnter},
    };
    for (const auto& c : caps) {
        std::string bytes = Cap(c.name);
        if (!bytes.empty()) decoder.Add(bytes, c.key);
    }
}

}  // namespace krx
