// The terminal's keys as the PC's keys: one character for an ordinary key, a zero character and the
// scan code for an extended key (see keyboard.hpp). "" for a key the PC keyboard has no code for.
#pragma once
#include <cwchar>
#include <string>

namespace krx {

// A character read from the terminal (already decoded from UTF-8).
std::string KeyFromChar(wint_t wc);

// A key that curses decoded from an escape sequence (its KEY_ code).
std::string KeyFromCursesKey(int code);

}  // namespace krx
