#include "forms/field_format.hpp"

#include <vector>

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

// The literal positions the picture fills in: the first LiteralCount of them.
std::vector<int> FilledLiterals(const FieldDef& f) {
    std::vector<int> positions;
    for (int pos = 1; pos <= f.Length && static_cast<int>(positions.size()) < f.LiteralCount; ++pos)
        if (IsLiteralAt(f, pos)) positions.push_back(pos);
    return positions;
}

// How many of the literal positions hold their literal, or -1 when one holds another character.
int LiteralsInPlace(const FieldDef& f, const std::string& value, const std::vector<int>& literals) {
    int in_place = 0;
    for (int pos : literals) {
        char c = value[static_cast<size_t>(pos - 1)];
        if (c == PictureAt(f, pos))
            ++in_place;
        else if (c != ' ')
            return -1;
    }
    return in_place;
}

// A stored value has lost the blanks of its unfilled first positions (" 23-45-6789" is stored
// "23-45-6789"): it is moved right by the number of blanks that brings the most of its literals
// back onto the picture's. A literal is only ever written onto a blank, so no character is lost.
std::string FormatText(const FieldDef& f, std::string value) {
    size_t length = static_cast<size_t>(std::max(0, f.Length));
    value.resize(length, ' ');
    if ((f.Type != 'C' && f.Type != 'D') || f.LiteralCount == 0) return value;
    const std::vector<int> literals = FilledLiterals(f);
    const size_t used = value.find_last_not_of(' ') + 1;
    std::string best = value;
    int best_in_place = LiteralsInPlace(f, value, literals);
    for (size_t lead = 1; lead + used <= length; ++lead) {
        std::string shifted = Blanks(static_cast<int>(lead)) + value.substr(0, length - lead);
        int in_place = LiteralsInPlace(f, shifted, literals);
        if (in_place <= best_in_place) continue;
        best = std::move(shifted);
        best_in_place = in_place;
    }
    for (int pos : literals) {
        char& c = best[static_cast<size_t>(pos - 1)];
        if (c == ' ') c = PictureAt(f, pos);
    }
    return best;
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
