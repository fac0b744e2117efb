/*
 * Maps what curses reads to the PC's key strings through two separate lookups, one for characters
 * and one for KEY_ codes. Neither keeps any state, and both answer "" when there is no PC key to
 * give.
 */
#include "platform/terminal_keys.hpp"

#include <curses.h>

#include "platform/cp437.hpp"
#include "platform/keyboard.hpp"

namespace krx {

std::string KeyFromChar(wint_t wc) {
    switch (wc) {
        case 0:
            return key::Ext(3);  // CTRL-@: the PC gives it a scan code, never a lone zero
        case 8:
        case 127:
            return key::kBackspace;
        case '\n':
        case '\r':
            return key::kEnter;
        default:
            break;
    }
    // ASCII passes unchanged, control codes included: CTRL-C stays 3 and Esc stays 27.
    if (wc < 128) return std::string(1, static_cast<char>(wc));
    uint8_t code = UnicodeToCp437(static_cast<char32_t>(wc));
    // '?' stands for "no match" here; a typed '?' is 63 and has already been returned above, so
    // the two cannot be confused.
    if (code == '?') return "";  // not in the PC character set
    return std::string(1, static_cast<char>(code));
}

std::string KeyFromCursesKey(int code) {
    // Shift-F1..F10 and CTRL-F1..F10 come as F13..F22 and F25..F34 from xterm-like terminals.
    if (code >= KEY_F(1) && code <= KEY_F(10)) return key::F(code - KEY_F(0));
    if (code == KEY_F(11)) return key::Ext(133);
    if (code == KEY_F(12)) return key::Ext(134);
    // KEY_F codes are consecutive, so the difference is the offset: F13 gives 84 and F22 gives 93,
    // then F25 gives 94 and F34 gives 103. F23 and F24 match no range and end as "".
    if (code >= KEY_F(13) && code <= KEY_F(22)) return key::Ext(84 + code - KEY_F(13));
    if (code >= KEY_F(25) && code <= KEY_F(34)) return key::Ext(94 + code - KEY_F(25));
    switch (code) {
        case KEY_HOME:
        case KEY_A1:
            return key::kHome;
        case KEY_UP:
            return key::kUp;
        case KEY_PPAGE:
        case KEY_A3:
            return key::Ext(73);
        case KEY_LEFT:
            return key::kLeft;
        case KEY_B2:
            return key::Ext(76);
        case KEY_RIGHT:
            return key::kRight;
        case KEY_END:
        case KEY_C1:
            return key::kEnd;
        case KEY_DOWN:
            return key::kDown;
        case KEY_NPAGE:
        case KEY_C3:
            return key::Ext(81);
        case KEY_IC:
            return key::kInsert;
        case KEY_DC:
            return key::kDelete;
        case KEY_BTAB:
            return key::Ext(15);
        case KEY_BACKSPACE:
            return key::kBackspace;
        case KEY_ENTER:
            return key::kEnter;
        default:
            return "";
    }
}

}  // namespace krx
