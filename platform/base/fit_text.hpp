// Texts fitted to one screen row. A message on the status row that names a path or a value of
// unknown length is shortened in the middle of that path or value ("/srv/krx/.../LPT1.TXT"), so
// the row never wraps onto the next one or scrolls the screen, and both ends stay readable.
#pragma once
#include <cstddef>
#include <string>

namespace krx {

// One status row.
inline constexpr size_t kRowWidth = 80;

// text when it is at most width characters; otherwise its beginning and end with "..." between
// them, width characters in all.
std::string ShortenMiddle(const std::string& text, size_t width);

// text with part (its first occurrence) shortened in the middle so that the whole is at most width
// characters; when that is not enough, or part is not in text, text is shortened in its own middle.
std::string FitWithin(const std::string& text, const std::string& part, size_t width = kRowWidth);

}  // namespace krx
