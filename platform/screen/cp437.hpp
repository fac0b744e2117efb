// The PC character set: every screen cell holds one CP437 code; the terminal shows its Unicode equivalent.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace krx {

// The Unicode code point shown for a CP437 code (0 shows as a blank).
char32_t Cp437ToUnicode(uint8_t code);

// The CP437 code for a code point, or '?' where the PC character set has none.
uint8_t UnicodeToCp437(char32_t cp);

// Decodes UTF-8 text (as stored in screen files) into CP437 codes.
std::string Utf8ToCp437(std::string_view utf8);

// Encodes one code point as UTF-8.
std::string Utf8Encode(char32_t cp);

}  // namespace krx
