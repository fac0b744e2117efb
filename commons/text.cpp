/*
 * Converts, measures and checks short texts; the functions share no state and can be called in any
 * order.
 */
#include "commons/text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace krx {

void Trim(std::string& text) {
    size_t b = 0;
    while (b < text.size() && text[b] == ' ') ++b;
    text.erase(0, b);
    while (!text.empty() && text.back() == ' ') text.pop_back();
}

std::string Trimmed(std::string text) {
    Trim(text);
    return text;
}

double Val(std::string_view t) {
    size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    double sign = 1;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') sign = -1;
        ++i;
    }
    // scale is 0 until the decimal point, then the weight of the next digit: "12.5" gives 1, 12,
    // then 12 + 5 * 0.1. A second point finds scale set and ends the reading.
    double value = 0, scale = 0;
    for (; i < t.size(); ++i) {
        char c = t[i];
        if (c >= '0' && c <= '9') {
            if (scale == 0) {
                value = value * 10 + (c - '0');
            } else {
                value += (c - '0') * scale;
                scale /= 10;
            }
        } else if (c == '.' && scale == 0) {
            scale = 0.1;
        } else {
            break;
        }
    }
    return sign * value;
}

std::string NumberText(double value) {
    char buf[64];
    // Whole numbers are written in full, where %g would turn 1234567 into 1.23457e+06.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", value);
    else
        std::snprintf(buf, sizeof buf, "%g", value);
    std::string s = buf;
    return value >= 0 ? " " + s : s;
}

int CentredColumn(size_t length) {
    // A text of 90 characters comes to -4.5 and is raised to column 1.
    return std::max(1, static_cast<int>(std::lround((81.0 - static_cast<double>(length)) / 2.0)));
}

std::string Upper(std::string text) {
    for (auto& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return text;
}

int FirstUnsendable(std::string_view text) {
    for (char c : text) {
        // Where char is signed, an 8-bit character would be negative and code 255 would look like
        // the -1 for none found.
        auto code = static_cast<unsigned char>(c);
        if (code < 32 || code > 126) return code;
    }
    return -1;
}

}  // namespace krx
