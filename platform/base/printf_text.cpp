/*
 * Measures with one vsnprintf, writes with a second; a failed measurement gives an empty string.
 */
#include "platform/base/printf_text.hpp"

#include <cstdarg>
#include <cstdio>

namespace krx {

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Measuring uses up args, so writing needs a copy.
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (length > 0) {
        // Room for vsnprintf's closing null.
        out.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<size_t>(length));
    }
    va_end(again);
    return out;
}

}  // namespace krx
