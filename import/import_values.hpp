// One value of an import file made into what its field on the entry form would store, or refused
// with the reason. The form's own rules decide wherever the form has one: the comma-and-period rule
// and the character check of each position (capitals in U positions, digits or blanks in 9
// positions, Y or N in a yes/no field), the field's width, the field check, then the form's layout of the
// value and the cleaning the entry program gives it (blanks trimmed, a bare mask made empty).
//
// What the form cannot see, because the operator types it into a picture: social security numbers
// are taken as 123456789 or 123-45-6789 and dates as 01/02/1960, 1960-01-02 or 01/02/60 (a month
// or day of one digit too) and laid out as the picture shows them. A number that is never issued
// (area 000 or 666, group 00, serial 0000), a date that is no day of the calendar and a date of a
// four-digit year after today are refused.
// A period, which the form never lets the operator type, is left out of the value as the operator
// would leave it out ("ST. JOHN" becomes "ST JOHN").
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/field_def.hpp"
#include "platform/base/clock.hpp"

namespace krx {

struct ImportField {
    const FieldDef& def;
    const FormVariant& variant;
    // The field's number on its form (the comma-and-period rule depends on it).
    int number = 0;
    // Its name in reasons ("street", "joint SSN").
    const std::string& name;
    // The texts the entry program stores as empty (the literals of an unfilled picture).
    const std::vector<std::string>& bare_masks;
};

struct ImportedValue {
    // The value as the entry program stores it; empty when refused.
    std::string value;
    // Empty when the value was taken; otherwise why not, in words.
    std::string refusal;
    // Periods left out of the value.
    int periods = 0;
};

// today: the office's date, from the platform's clock.
ImportedValue ImportValue(const ImportField& field, std::string_view cell, const WallTime& today);

// A social security number as the form shows it (999-99-9999), from nine digits with or without
// the hyphens; empty when the text is neither.
std::string SocialSecurityLayout(std::string_view text);
// No one holds the number (999-99-9999 layout): area 000 or 666, group 00 or serial 0000. Areas 900
// to 999 are taxpayer numbers and can be held.
bool NeverIssued(std::string_view number);
struct DateParts {
    int year = 0, month = 0, day = 0;
    // The year was given with its century (otherwise it is the two digits given).
    bool four_digit_year = false;
};
// A date given as MM/DD/YYYY, YYYY-MM-DD or MM/DD/YY (a month or day of one digit too); nothing when
// the text is none of them or names no day of the calendar.
std::optional<DateParts> ReadDate(std::string_view text);

}  // namespace krx
