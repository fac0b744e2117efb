#include "forms/field_format.hpp"

#include "commons/text.hpp"

namespace krx {
namespace {

std::string Blanks(int n) { return std::string(static_cast<size_t>(std::max(0, n)), ' '); }
std::string Zeros(int n) { return std::string(static_cast<size_t>(std::max(0, n)), '0'); }

std::string Left(const std::string& s, int n) { return s.substr(0, static_cast<size_t>(std::max(0, n))); }

std::string Right(const std::string& s, int n) {
    size_t k = static_cast<size_t>(std::max(0, n));
    return k >= s.size() ? s : s.substr(s.size() - k);
}

// The characters from position p (1-based) to the end.
std::string From(const std::string& s, int p) {
    size_t start = static_cast<size_t>(std::max(1, p) - 1);
    return start >= s.size() ? std::string() : s.substr(start);
}

std::string FormatText(const FieldDef& f, std::string value) {
    size_t length = static_cast<size_t>(std::max(0, f.Length));
    value.resize(length, ' ');
    if ((f.Type == 'C' || f.Type == 'D') && f.LiteralCount != 0) {
        int copied = 0;
        for (int pos = 1; pos <= f.Length && copied < f.LiteralCount; ++pos) {
            if (!IsLiteralAt(f, pos)) continue;
            value[static_cast<size_t>(pos - 1)] = PictureAt(f, pos);
            ++copied;
        }
    }
    return value;
}

// Right-aligned on the decimal point: the integer part in w positions, then "." and d decimals.
std::string FormatNumber(const FieldDef& f, std::string value) {
    int length = std::max(0, f.Length);
    int dot = DecimalPosition(f);
    int d = dot > length ? length : length - dot;
    if (!value.empty() && value[0] == ' ') value.erase(0, 1);
    int w;
    if (d == length) {
        d = 0;
        w = length;
    } else {
        w = length - d - 1;
    }
    std::string out;
    if (Val(value) == 0) {
        out = Blanks(w - 1) + "0." + Zeros(d);
    } else {
        size_t found = value.find('.');
        int p = found == std::string::npos ? length + 1 : static_cast<int>(found) + 1;
        out = Right(Blanks(w) + Left(value, p - 1), w) + "." + From(value, p + 1) + Zeros(d);
    }
    return Left(out, length);
}

}  // namespace

std::string FormatValue(const FieldDef& f, std::string value) {
    return f.Type == 'N' ? FormatNumber(f, std::move(value)) : FormatText(f, std::move(value));
}

}  // namespace krx
