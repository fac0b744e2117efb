// Small text helpers shared by every program.
#pragma once
#include <string>
#include <string_view>

namespace krx {

// Strips blanks (code 32 only) from the front, then from the end.
void Trim(std::string& text);
std::string Trimmed(std::string text);

// Reads a text as a number: leading blanks skipped, an optional sign, digits with at most one
// decimal point; reading stops at the first character that cannot continue it. No digits: 0.
double Val(std::string_view text);

// The number written with one leading blank when it is not negative ("STR$" form: " 13").
std::string NumberText(double value);

// The column a text of this length starts in when it is centred on an 80-column row: (81 - length)
// / 2, a half column rounded up, at least column 1 ((81 - 21) / 2 = 30, (81 - 20) / 2 = 30.5 gives 31).
int CentredColumn(size_t length);

// The code of the first character outside 32..126 (a control character, DEL or an 8-bit one), or
// -1 when every character is plain text that can go on the line.
int FirstUnsendable(std::string_view text);

// Upper-cases letters a to z.
std::string Upper(std::string text);

}  // namespace krx
