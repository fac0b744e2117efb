// Texts fitted to one screen row. A message on the status row that names a path or a value of
// unknown length is shortened in that path or value ("/srv/krx/.../LPT1.TXT", ".../LPT1.TXT"), so
// the row never wraps onto the next one or scrolls the screen, and the reason the message gives and
// what the system does about it stay readable.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace krx {

// One status row.
inline constexpr size_t kRowWidth = 80;

// text when it is at most width characters; otherwise its beginning and end with "..." between
// them, width characters in all.
std::string ShortenMiddle(const std::string& text, size_t width);

// text with part (its first occurrence: a path, or a value) shortened so that the whole is at most
// width characters. The part is shortened first in its middle, its end keeping at least its last
// component ("/srv/of.../LPT1.TXT"), then to "..." and that component (".../LPT1.TXT"), then to
// that component shortened in its middle as well (".../inqu...er.csv"), then to "..." alone; a
// part without a folder, in its middle down to "a...b", then to "...". Only when the rest of the
// text is too long even then, or part is not in text, is the text shortened in its own middle.
std::string FitWithin(const std::string& text, const std::string& part, size_t width = kRowWidth);

// The messages to show in turn for text: FitWithin's one message when it fits with part shortened
// no further than to ".../" and its file name; otherwise, so that neither the file nor the reason
// is cut out of it, text in pieces broken after its ": " and "; " (as many clauses to a piece as
// fit), each fitted with FitWithin.
std::vector<std::string> MessagesWithin(const std::string& text, const std::string& part,
                                        size_t width = kRowWidth);

}  // namespace krx
