// printf formatting into a std::string (the compiler has no <format>).
#pragma once
#include <string>

namespace krx {

// The text printf would print for the format and arguments, however long.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace krx
