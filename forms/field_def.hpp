// A form as data: one FieldDef per field (ten items, in this order), the form around them (screen
// tag, exit keys) and the points in which the four form programs differ.
//
// Picture characters: U, L, X, #, 8 and 9 are placeholders, each one editable position (U letters
// made upper case, L lower case, X anything printable, # digits and sign, 8 digits, 9 digits or a
// blank). Every other character is a literal: shown in the value, skipped by the cursor, never
// replaced by a typed key ("-" in "999-99-9999"). In N fields the first "." of the picture marks
// the decimal point.
#pragma once
#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace krx {

inline constexpr int kMaxFormFields = 51;
inline constexpr std::string_view kPlaceholders = "ULX#89";

struct FieldDef {
    int Column = 0;       // screen column (1-80) of the first character
    int Row = 0;          // screen row (1-25)
    int Length = 0;       // character positions
    char Type = 0;        // 'C' character, 'N' numeric, 'D' date (MM/DD/YY), 'M' sex, 'Y' yes/no
    std::string Picture;  // one character per position
    float Minimum = 0;    // N: lowest value; D: earliest date as YYMMDD
    float Maximum = 0;    // N: highest value; D: latest date as YYMMDD
    int Foreground = 0;   // PC text colours of the field
    int Background = 0;
    int LiteralCount = 0;  // non-zero: literals are written into the value and kept by Insert/Delete
};

// The picture character at a position (1-based); a position outside the picture counts as a blank,
// which is a literal.
inline char PictureAt(const FieldDef& f, int pos) {
    if (pos < 1 || pos > static_cast<int>(f.Picture.size())) return ' ';
    return f.Picture[static_cast<size_t>(pos - 1)];
}

inline bool IsPlaceholder(char c) { return c != 0 && kPlaceholders.find(c) != std::string_view::npos; }
inline bool IsLiteralAt(const FieldDef& f, int pos) { return !IsPlaceholder(PictureAt(f, pos)); }

// N fields: the position of the first "." of the picture, or Length + 1 when there is none.
inline int DecimalPosition(const FieldDef& f) {
    size_t dot = f.Picture.find('.');
    if (dot == std::string::npos || static_cast<int>(dot) >= f.Length) return f.Length + 1;
    return static_cast<int>(dot) + 1;
}

struct FormDef {
    // Handed to ShowTitle: the screen number, then the tag that has the screen facility paint the
    // form's static screen ("8~X:S=DEFAULTS/").
    std::string screen_tag;
    // Characters that end the editing pass at once. Holding 127 as well makes moving forward out of
    // the last field end the pass.
    std::string ExitKeys = "\x1b";
    // Fields 1..count in field order; field k is fields[k - 1].
    std::vector<FieldDef> fields;

    int count() const { return std::min(static_cast<int>(fields.size()), kMaxFormFields); }
    const FieldDef& field(int k) const { return fields[static_cast<size_t>(k - 1)]; }
};

// Typed commas and periods, checked before the character check.
enum class CommaPeriod {
    Accepted,  // both pass on to the character check
    Refused,   // both refused, except in comma_fields
};

// The points in which the form programs differ; everything else of the engine is the same for all.
struct FormVariant {
    // After the screen is painted at set-up, "Press ESCAPE when done" goes to row 25, column 29.
    bool escape_hint = false;
    // The status row is blanked at the start of every pass.
    bool blank_status_row = true;
    // A pass starts in the program's StartField (and consumes it); otherwise always in field 1.
    bool honour_start_field = true;
    CommaPeriod comma_period = CommaPeriod::Accepted;
    // With Refused: the fields in which a comma is accepted and a period refused with its own message.
    std::vector<int> comma_fields;
};

// FieldValues: the text of field k in entry k (1..51); entry 0 is not used.
using FieldValueTable = std::array<std::string, kMaxFormFields + 1>;

}  // namespace krx
