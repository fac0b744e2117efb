// The terminal's terminfo entry (the one TERM names): the control strings the renderer writes and
// the terminal's own key encodings for the key decoder.
#pragma once
#include <functional>
#include <string>

#include "platform/screen/terminal_codes.hpp"
#include "platform/terminal/key_decoder.hpp"

namespace krx {

// Loads the entry for TERM; false when there is none or it cannot position the cursor.
bool LoadTerminfo(std::string* why);
void UnloadTerminfo();

// encode: the locale's bytes for a code point (see MakeGlyphs).
TerminalCodes TerminfoCodes(bool utf8, const std::function<std::string(char32_t)>& encode);
void AddTerminfoKeys(KeyDecoder& decoder);

}  // namespace krx
