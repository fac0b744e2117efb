/*
 * Settles two questions during editing: may this character go into the field, and may the cursor
 * leave it. A typed character meets CheckCommaPeriod first and then CheckCharacter, where the
 * field type decides if it has a rule of its own and the picture decides otherwise. CheckField
 * later judges the whole value, through CheckDate or against the numeric bounds. Nothing here
 * alters the value: the caller stores the returned character, whose case may differ from the typed
 * one, and shows the message.
 */
#include "forms/field_checks.hpp"

#include <cmath>
#include <cstdio>

#include "commons/text.hpp"

namespace krx {
namespace {

const std::string kNotNumeric = " Only numeric values can be entered here. Please re-enter. ";
const std::string kYesNo = " Only 'Y' or 'N' can be entered here. Please re-enter. ";
const std::string kSex = " Only 'M' or 'F' can be entered here. Please re-enter. ";
const std::string kDigitOrBlank = " Only numeric values or blanks can be entered here. Please re-enter. ";
const std::string kAboveMaximum = " The maximum value allowed in this field is ";
const std::string kBelowMinimum = " The minimum value allowed in this field is ";
const std::string kBadMonth = "Invalid MONTH in date entered. Please re-enter.";
const std::string kBadDay = "Invalid DAY in date entered.  Please re-enter.";
const std::string kBadRange = "The date should be between ";
const std::string kCommaPeriod = "Commas and Periods not acceptable to KRX; Re-enter";
const std::string kPeriod = "Periods not acceptable to KRX; Re-enter";
// Two digits and a comma per month, so CheckDate steps by 3 and compares two characters.
const std::string kMonths = "01,02,03,04,05,06,07,08,09,10,11,12";
const std::string kNoDate = "  /  /  ";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

CharCheck Accept(char c) { return {CharCheck::Outcome::Accepted, c, {}}; }
CharCheck Refuse(char c, const std::string& message) { return {CharCheck::Outcome::Refused, c, message}; }

// Digits always; a sign or a blank anywhere in a C field, in an N field only before the number.
CharCheck NumericRule(const FieldDef& f, const std::string& value, int pos, char c) {
    if (IsDigit(c)) return Accept(c);
    if (c == '+' || c == '-' || c == ' ') {
        if (f.Type != 'N' || pos == 1) return Accept(c);
        // With " 12" and pos 3 the text before is " 1", so a sign is refused; with three blanks it
        // is accepted.
        std::string before = value.substr(0, static_cast<size_t>(std::max(0, pos - 1)));
        if (before.find_first_not_of(' ') == std::string::npos) return Accept(c);
    }
    return Refuse(c, kNotNumeric);
}

CharCheck DigitOrBlankRule(char c) { return IsDigit(c) || c == ' ' ? Accept(c) : Refuse(c, kDigitOrBlank); }

std::string Slice(const std::string& s, size_t from, size_t n) {
    // substr throws when the start lies beyond the end; a short value gives an empty part instead.
    return from >= s.size() ? "" : s.substr(from, n);
}

// A date bound YYMMDD written as MM/DD/YY; years 00 to 09 keep their leading zero.
std::string BoundText(float bound) {
    char digits[16];
    // 951231 becomes "12/31/95". The modulo keeps the text at six digits, which the substr calls
    // below rely on.
    std::snprintf(digits, sizeof digits, "%06ld", std::lround(std::fabs(bound)) % 1000000);
    std::string d = digits;
    return d.substr(2, 2) + "/" + d.substr(4, 2) + "/" + d.substr(0, 2);
}

std::string CheckDate(const FieldDef& f, const std::string& value) {
    // A date left blank must pass here, because the month test would refuse its blanks.
    if (value == kNoDate) return "";
    std::string month = Slice(value, 0, 2);
    bool month_ok = false;
    for (size_t i = 0; i + 2 <= kMonths.size(); i += 3)
        if (month == kMonths.substr(i, 2)) month_ok = true;
    if (!month_ok) return kBadMonth;
    std::string day = Slice(value, 3, 2);
    double day_number = Val(day);
    // The blank test refuses a half-filled day such as "1 " whatever number Val reads from it.
    if (day.find(' ') != std::string::npos || day_number < 1 || day_number > 31) return kBadDay;
    if (f.Minimum == 0 && f.Maximum == 0) return "";
    // Putting the year first lets dates compare as numbers: 12/25/95 becomes 951225. A float holds
    // six-digit whole numbers exactly, so the bounds lose nothing.
    double date = Val(Slice(value, 6, 2) + month + day);
    float low = std::min(f.Minimum, f.Maximum), high = std::max(f.Minimum, f.Maximum);
    if (date < low || date > high) return kBadRange + BoundText(low) + " and " + BoundText(high);
    return "";
}

}  // namespace

CharCheck CheckCharacter(const FieldDef& f, const std::string& value, int pos, char c) {
    switch (f.Type) {
        case 'N':
            return NumericRule(f, value, pos, c);
        case 'D':
            return DigitOrBlankRule(c);
        case 'M':
            if (c == 'M' || c == 'm') return Accept('M');
            if (c == 'F' || c == 'f') return Accept('F');
            return Refuse(c, kSex);
        case 'Y':
            if (c == 'Y' || c == 'y') return Accept('Y');
            if (c == 'N' || c == 'n') return Accept('N');
            return Refuse(c, kYesNo);
        default:
            break;
    }
    switch (char picture = PictureAt(f, pos)) {
        case 'U':
            // Only letters change, by the ASCII distance of 32; digits, blanks and punctuation
            // pass as typed.
            return Accept(c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c);
        case 'L':
            return Accept(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
        case 'X':
            return Accept(c);
        case '#':
            return NumericRule(f, value, pos, c);
        case '8':
            return IsDigit(c) ? Accept(c) : Refuse(c, kNotNumeric);
        case '9':
            return DigitOrBlankRule(c);
        default:
            // PictureAt gives a blank outside the picture, so a position beyond its end also comes
            // here.
            return {CharCheck::Outcome::BrokenPicture, picture, {}};
    }
}

std::string CheckCommaPeriod(const FormVariant& variant, int field, char c) {
    if (variant.comma_period == CommaPeriod::Accepted || (c != ',' && c != '.')) return "";
    // With field 14 listed, a comma typed there passes and a period gets kPeriod; in an unlisted
    // field both get kCommaPeriod.
    for (int k : variant.comma_fields)
        if (k == field) return c == '.' ? kPeriod : "";
    return kCommaPeriod;
}

std::string CheckField(const FieldDef& f, const std::string& value) {
    if (f.Type == 'D') return CheckDate(f, value);
    if (f.Type != 'N') return "";
    // Compared in the bounds' own precision, so a value typed as 0.1 meets a bound of 0.1.
    float number = static_cast<float>(Val(value));
    // Unlike in a date, two zero bounds do not switch the test off: only 0 would pass.
    if (number > f.Maximum) return kAboveMaximum + NumberText(f.Maximum);
    if (number < f.Minimum) return kBelowMinimum + NumberText(f.Minimum);
    return "";
}

}  // namespace krx
