// DOS text files as bytes: the text ends at a CTRL-Z, lines end with CR LF or LF alone.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace krx {

// The text of a DOS text file: everything before its first CTRL-Z (code 26).
std::string_view DosText(std::string_view contents);

// Splits file contents into lines (CR LF or LF).
std::vector<std::string> SplitLines(std::string_view contents);

}  // namespace krx
