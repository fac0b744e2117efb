/*
 * Reads a process id in one pass: blanks, digits, blanks, after which the text must be used up.
 */
#include "platform/base/process_id.hpp"

#include <limits>

namespace krx {

pid_t ParseProcessId(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; };
    size_t i = 0;
    while (i < text.size() && blank(text[i])) ++i;
    long long value = 0;
    size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        value = value * 10 + (text[i] - '0');
        // Tested after each digit, so value never exceeds ten times the pid_t maximum plus 9,
        // which long long holds.
        if (value > std::numeric_limits<pid_t>::max()) return 0;
    }
    while (i < text.size() && blank(text[i])) ++i;
    if (digits == 0 || i != text.size()) return 0;
    return static_cast<pid_t>(value);
}

}  // namespace krx
