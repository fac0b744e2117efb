#include "forms/value_edits.hpp"

namespace krx {
namespace {

size_t Len(const FieldDef& f) { return static_cast<size_t>(std::max(0, f.Length)); }

// The value laid out to the field's length, so positions 1..Length always exist.
std::string Sized(const FieldDef& f, std::string value) {
    value.resize(Len(f), ' ');
    return value;
}

bool InRange(const FieldDef& f, int pos) { return pos >= 1 && pos <= f.Length; }

// The first literal position after pos, or Length + 1.
int NextLiteral(const FieldDef& f, int pos) {
    int q = pos + 1;
    while (q <= f.Length && !IsLiteralAt(f, q)) ++q;
    return q;
}

}  // namespace

std::string StoreFirstKey(const FieldDef& f, int pos, char c) {
    std::string value(static_cast<size_t>(std::max(0, pos - 1)), ' ');
    value += c;
    value += '.';
    value += std::string(Len(f), '0');
    value.resize(Len(f));
    return value;
}

std::string PushLeft(const FieldDef& f, std::string value, int pos, char c) {
    value = Sized(f, std::move(value));
    if (!InRange(f, pos)) return value;
    size_t p = static_cast<size_t>(pos - 1);
    value.erase(0, 1);
    value.insert(p, 1, c);
    value.resize(Len(f), ' ');
    return value;
}

std::string Overwrite(const FieldDef& f, std::string value, int pos, char c) {
    value = Sized(f, std::move(value));
    if (InRange(f, pos)) value[static_cast<size_t>(pos - 1)] = c;
    return value;
}

std::string InsertAt(const FieldDef& f, std::string value, int pos) {
    value = Sized(f, std::move(value));
    if (!InRange(f, pos)) return value;
    size_t p = static_cast<size_t>(pos - 1);
    if (f.Type == 'N') {
        if (pos < DecimalPosition(f)) {
            value.erase(0, 1);
            value.insert(p, 1, '0');
        } else {
            value.insert(p, 1, '0');
            value.pop_back();
        }
        return value;
    }
    if (f.LiteralCount == 0) {
        value.insert(p, 1, ' ');
        value.pop_back();
        return value;
    }
    // Only the run of positions up to the next literal moves; its last character is lost.
    size_t q = static_cast<size_t>(NextLiteral(f, pos) - 1);
    value.insert(p, 1, ' ');
    value.erase(q, 1);
    if (q < value.size()) value[q] = PictureAt(f, static_cast<int>(q) + 1);
    return value;
}

std::string DeleteAt(const FieldDef& f, std::string value, int pos) {
    value = Sized(f, std::move(value));
    if (!InRange(f, pos)) return value;
    size_t p = static_cast<size_t>(pos - 1);
    if (f.Type == 'N') {
        value.erase(p, 1);
        if (pos < DecimalPosition(f))
            value.insert(0, 1, ' ');
        else
            value.push_back('0');
        return value;
    }
    if (f.LiteralCount == 0) {
        value.erase(p, 1);
        value.push_back(' ');
        return value;
    }
    // The run up to the next literal closes up; a blank enters just before that literal.
    size_t q = static_cast<size_t>(NextLiteral(f, pos) - 1);
    value.erase(p, 1);
    value.insert(q - 1, 1, ' ');
    return value;
}

}  // namespace krx
