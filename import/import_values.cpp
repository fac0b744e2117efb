#include "import/import_values.hpp"

#include <cstdio>
#include <tuple>

#include "commons/text.hpp"
#include "entry/common/entry_routines.hpp"
#include "forms/field_checks.hpp"
#include "forms/field_format.hpp"
#include "requests/request_files.hpp"

namespace krx {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

ImportedValue Refused(std::string reason) {
    ImportedValue out;
    out.refusal = std::move(reason);
    return out;
}

// The length of the UTF-8 sequence that starts at text[at], 0 when none does.
size_t Utf8Length(std::string_view text, size_t at) {
    auto lead = static_cast<unsigned char>(text[at]);
    size_t n = lead >= 0xC2 && lead <= 0xDF   ? 2
               : lead >= 0xE0 && lead <= 0xEF ? 3
               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                              : 0;
    if (n == 0 || at + n > text.size()) return 0;
    for (size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 0;
    // C1 control characters (U+0080 to U+009F) are no more printable than C0 ones.
    if (lead == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) return 0;
    return n;
}

// Why a character outside 32 to 126 refuses the value: the character itself when it is a printable
// one of UTF-8 (an accented letter), its code otherwise, so no control character reaches a message.
std::string OutsideRange(const std::string& name, std::string_view text, size_t at) {
    size_t n = Utf8Length(text, at);
    std::string what = n > 0 ? "\"" + std::string(text.substr(at, n)) + "\""
                             : "a character of code " + std::to_string(static_cast<unsigned char>(text[at]));
    return name + " holds " + what + ", which the form does not take (only the characters 32 to 126)";
}

// Numbers of exactly the given digits, read from text at pos; -1 when they are not all digits.
int Digits(std::string_view text, size_t pos, size_t count) {
    if (pos + count > text.size()) return -1;
    int value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        if (!IsDigit(text[i])) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Splits "1/2/1960" at its two separators into numbers with their digit counts.
bool SplitDate(std::string_view text, char separator, int value[3], size_t digits[3]) {
    size_t part = 0, start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != separator) continue;
        if (part == 3) return false;
        digits[part] = i - start;
        value[part] = digits[part] > 0 && digits[part] <= 4 ? Digits(text, start, digits[part]) : -1;
        if (value[part] < 0) return false;
        ++part;
        start = i + 1;
    }
    return part == 3;
}

int DaysIn(int month, bool leap) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

std::string SocialSecurityLayout(std::string_view text) {
    if (text.size() == 9 && Digits(text, 0, 9) >= 0)
        return std::string(text.substr(0, 3)) + "-" + std::string(text.substr(3, 2)) + "-" +
               std::string(text.substr(5));
    if (text.size() == 11 && text[3] == '-' && text[6] == '-' && Digits(text, 0, 3) >= 0 &&
        Digits(text, 4, 2) >= 0 && Digits(text, 7, 4) >= 0)
        return std::string(text);
    return "";
}

bool NeverIssued(std::string_view number) {
    std::string_view area = number.substr(0, 3);
    return area == "000" || area == "666" || number.substr(4, 2) == "00" || number.substr(7, 4) == "0000";
}

std::optional<DateParts> ReadDate(std::string_view text) {
    int v[3] = {};
    size_t d[3] = {};
    DateParts date;
    if (SplitDate(text, '/', v, d) && d[0] <= 2 && d[1] <= 2 && (d[2] == 2 || d[2] == 4)) {
        date = {v[2], v[0], v[1], d[2] == 4};
    } else if (SplitDate(text, '-', v, d) && d[0] == 4 && d[1] <= 2 && d[2] <= 2) {
        date = {v[0], v[1], v[2], true};
    } else {
        return std::nullopt;
    }
    if (date.four_digit_year && (date.year < 1850 || date.year > 2099)) return std::nullopt;
    // Of a two-digit year the century is not known; every fourth year may be a leap year.
    int year = date.year;
    bool leap = date.four_digit_year ? (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 : year % 4 == 0;
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > DaysIn(date.month, leap))
        return std::nullopt;
    return date;
}

ImportedValue ImportValue(const ImportField& field, std::string_view cell, const WallTime& today) {
    const FieldDef& def = field.def;
    std::string text(cell);
    Trim(text);
    for (size_t i = 0; i < text.size(); ++i) {
        auto u = static_cast<unsigned char>(text[i]);
        if (u < 32 || u > 126) return Refused(OutsideRange(field.name, text, i));
    }

    ImportedValue out;
    std::string value;
    for (char c : text) {
        std::string refusal = CheckCommaPeriod(field.variant, field.number, c);
        if (refusal.empty()) {
            value += c;
        } else if (c == '.') {
            out.periods = 1;
        } else {
            return Refused(field.name + ": " + refusal);
        }
    }
    Trim(value);

    if (!value.empty() && def.Picture == kSocialSecurityPicture) {
        std::string number = SocialSecurityLayout(value);
        if (number.empty())
            return Refused(field.name +
                           " is not a social security number (nine digits: 123456789 or 123-45-6789)");
        if (NeverIssued(number)) return Refused(field.name + " " + number + " is never issued");
        value = number;
    } else if (!value.empty() && def.Picture == kDatePicture) {
        std::optional<DateParts> date = ReadDate(value);
        if (!date)
            return Refused(field.name + " is no date (write it as 01/02/1960, 1960-01-02 or 01/02/60)");
        // The form stores two digits of the year: a year to come would read as one a century ago.
        // A date of two digits is taken as the form takes it.
        if (date->four_digit_year &&
            std::tie(date->year, date->month, date->day) > std::tie(today.year, today.month, today.day))
            return Refused(field.name + " " + value + " is after today");
        char layout[40];
        std::snprintf(layout, sizeof layout, "%02d/%02d/%02d", date->month, date->day, date->year % 100);
        value = layout;
    } else if (def.Type == 'Y') {
        std::string answer = Upper(value);
        if (answer == "YES" || answer == "NO") value = answer.substr(0, 1);
    }

    if (static_cast<int>(value.size()) > def.Length)
        return Refused(field.name + " is " + std::to_string(value.size()) + " characters, the field holds " +
                       std::to_string(def.Length));
    for (int pos = 1; pos <= static_cast<int>(value.size()); ++pos) {
        if (def.LiteralCount != 0 && IsLiteralAt(def, pos)) continue;
        char& c = value[static_cast<size_t>(pos - 1)];
        CharCheck check = CheckCharacter(def, value, pos, c);
        if (check.outcome != CharCheck::Outcome::Accepted)
            return Refused(field.name + ": " + Trimmed(check.message));
        c = check.ch;
    }
    // The field check the form runs when the cursor leaves the field (its N and D fields have one).
    std::string shown = FormatValue(def, value);
    std::string failed = CheckField(def, shown);
    if (!failed.empty()) return Refused(field.name + ": " + Trimmed(failed));
    out.value = Cleaned(shown, field.bare_masks);
    return out;
}

}  // namespace krx
