// The field definitions of the four forms, ten items a field in their fixed order:
// Column, Row, Length, Type, Picture, Minimum, Maximum, Foreground, Background, LiteralCount.
// Every field of these forms is black on light grey and has no bounds.
#include "forms/form_tables.hpp"

namespace krx {
namespace {

// Pass the field's Length as n: positions beyond a shorter picture count as literals, which the
// cursor skips.
std::string U(int n) { return std::string(static_cast<size_t>(n), 'U'); }

// The hyphens at positions 4 and 7 are the two literals that a LiteralCount of 2 covers; the 9s
// take a digit or a blank.
const std::string kSsn = "999-99-9999";
// Ends at the second hyphen, 7 characters for a field of 11; FormatText pads the rest with blanks.
const std::string kSsnMask = "   -  -";

// The three flags are all bool, so a swapped pair still compiles; keep them in the order of
// FormVariant's members.
FormVariant Variant(bool escape_hint, bool blank_status_row, bool honour_start_field, CommaPeriod rule,
                    std::vector<int> comma_fields = {}) {
    FormVariant v;
    v.escape_hint = escape_hint;
    v.blank_status_row = blank_status_row;
    v.honour_start_field = honour_start_field;
    v.comma_period = rule;
    v.comma_fields = std::move(comma_fields);
    return v;
}

// clang-format off
ProgramForm MakeCredit() {
    ProgramForm p;
    p.form.screen_tag = "1~X:S=CLIENT/";
    // A row's place in this list is its field number, which comma_fields and blank_values depend
    // on, so an inserted row shifts both. Fields 19 and 26 have type Y, which alone decides what
    // may be typed; their "U" only makes the position one the cursor can stop on.
    p.form.fields = {
        {16, 6, 25, 'C', U(25), 0, 0, 0, 7, 0},
        {16, 7, 15, 'C', U(15), 0, 0, 0, 7, 0},
        {16, 8, 15, 'C', U(15), 0, 0, 0, 7, 0},
        {16, 9, 2, 'C', "UU", 0, 0, 0, 7, 0},
        {16, 10, 11, 'C', kSsn, 0, 0, 0, 7, 2},
        {16, 11, 8, 'C', "99/99/99", 0, 0, 0, 7, 2},
        {34, 11, 2, 'C', "99", 0, 0, 0, 7, 0},
        {56, 6, 15, 'C', U(15), 0, 0, 0, 7, 0},
        {56, 7, 15, 'C', U(15), 0, 0, 0, 7, 0},
        {56, 8, 11, 'C', kSsn, 0, 0, 0, 7, 2},
        {16, 13, 17, 'C', U(17), 0, 0, 0, 7, 0},
        {46, 13, 18, 'C', U(18), 0, 0, 0, 7, 0},
        {27, 15, 10, 'C', U(10), 0, 0, 0, 7, 0},
        {51, 15, 21, 'C', U(21), 0, 0, 0, 7, 0},
        {15, 16, 5, 'C', "UUUUU", 0, 0, 0, 7, 0},
        {27, 16, 20, 'C', U(20), 0, 0, 0, 7, 0},
        {51, 16, 2, 'C', "UU", 0, 0, 0, 7, 0},
        {58, 16, 5, 'C', "99999", 0, 0, 0, 7, 0},
        {76, 17, 1, 'Y', "U", 0, 0, 0, 7, 0},
        {27, 19, 10, 'C', U(10), 0, 0, 0, 7, 0},
        {51, 19, 21, 'C', U(21), 0, 0, 0, 7, 0},
        {15, 20, 5, 'C', "UUUUU", 0, 0, 0, 7, 0},
        {27, 20, 20, 'C', U(20), 0, 0, 0, 7, 0},
        {51, 20, 2, 'C', "UU", 0, 0, 0, 7, 0},
        {58, 20, 5, 'C', "99999", 0, 0, 0, 7, 0},
        {76, 21, 1, 'Y', "U", 0, 0, 0, 7, 0},
        {40, 22, 1, 'C', "U", 0, 0, 0, 7, 0},
    };
    // Fields 14, 15, 21 and 22 take a comma but no period; in the other fields both are refused.
    p.variant = Variant(true, false, true, CommaPeriod::Refused, {14, 15, 21, 22});
    // One entry per field, so the count must follow the list above. Entry k - 1 belongs to field
    // k: entries 4 and 9 are fields 5 and 10, the two with the kSsn picture.
    p.blank_values.assign(27, "");
    p.blank_values[4] = kSsnMask;
    p.blank_values[9] = kSsnMask;
    // Field 6 has type C, so CheckDate does not run on it and a partly filled date can be left.
    p.blank_values[5] = "  /  /";
    return p;
}

ProgramForm MakeDecode() {
    ProgramForm p;
    p.form.screen_tag = "2~X:S=SUBSCRIB/";
    // Three columns by five rows, listed row by row, so moving forward goes right before it goes
    // down. ExitKeys keeps its default without character 127, so moving forward out of field 15
    // returns to field 1.
    p.form.fields = {
        {17, 8, 15, 'C', U(15), 0, 0, 0, 7, 0},  {35, 8, 15, 'C', U(15), 0, 0, 0, 7, 0},
        {53, 8, 15, 'C', U(15), 0, 0, 0, 7, 0},  {17, 10, 15, 'C', U(15), 0, 0, 0, 7, 0},
        {35, 10, 15, 'C', U(15), 0, 0, 0, 7, 0}, {53, 10, 15, 'C', U(15), 0, 0, 0, 7, 0},
        {17, 12, 15, 'C', U(15), 0, 0, 0, 7, 0}, {35, 12, 15, 'C', U(15), 0, 0, 0, 7, 0},
        {53, 12, 15, 'C', U(15), 0, 0, 0, 7, 0}, {17, 14, 15, 'C', U(15), 0, 0, 0, 7, 0},
        {35, 14, 15, 'C', U(15), 0, 0, 0, 7, 0}, {53, 14, 15, 'C', U(15), 0, 0, 0, 7, 0},
        {17, 16, 15, 'C', U(15), 0, 0, 0, 7, 0}, {35, 16, 15, 'C', U(15), 0, 0, 0, 7, 0},
        {53, 16, 15, 'C', U(15), 0, 0, 0, 7, 0},
    };
    // Each pass starts in field 1 here, and with no comma_fields given, commas and periods are
    // refused in every field.
    p.variant = Variant(false, true, false, CommaPeriod::Refused);
    // The pictures hold no literals, so empty text is enough; FormatText pads it to Length.
    p.blank_values.assign(15, "");
    return p;
}

ProgramForm MakeSocsec() {
    ProgramForm p;
    p.form.screen_tag = "3~X:S=SOCSEC/";
    // Five columns, 14 apart, by three rows, in reading order. The final 2 in each row has both
    // hyphens written into the value; with 0 FormatText would leave them out.
    p.form.fields = {
        {7, 9, 11, 'C', kSsn, 0, 0, 0, 7, 2},   {21, 9, 11, 'C', kSsn, 0, 0, 0, 7, 2},
        {35, 9, 11, 'C', kSsn, 0, 0, 0, 7, 2},  {49, 9, 11, 'C', kSsn, 0, 0, 0, 7, 2},
        {63, 9, 11, 'C', kSsn, 0, 0, 0, 7, 2},  {7, 11, 11, 'C', kSsn, 0, 0, 0, 7, 2},
        {21, 11, 11, 'C', kSsn, 0, 0, 0, 7, 2}, {35, 11, 11, 'C', kSsn, 0, 0, 0, 7, 2},
        {49, 11, 11, 'C', kSsn, 0, 0, 0, 7, 2}, {63, 11, 11, 'C', kSsn, 0, 0, 0, 7, 2},
        {7, 13, 11, 'C', kSsn, 0, 0, 0, 7, 2},  {21, 13, 11, 'C', kSsn, 0, 0, 0, 7, 2},
        {35, 13, 11, 'C', kSsn, 0, 0, 0, 7, 2}, {49, 13, 11, 'C', kSsn, 0, 0, 0, 7, 2},
        {63, 13, 11, 'C', kSsn, 0, 0, 0, 7, 2},
    };
    p.variant = Variant(false, true, true, CommaPeriod::Refused);
    // Every field shares the one picture, so all 15 start from the same mask.
    p.blank_values.assign(15, kSsnMask);
    return p;
}

ProgramForm MakeDefaults() {
    ProgramForm p;
    p.form.screen_tag = "8~X:S=DEFAULTS/";
    // The one-character fields have type C, not Y, so a "U" position takes any printable
    // character, upper-cased if it is a letter. A yes/no restriction would need type Y.
    p.form.fields = {
        {28, 6, 10, 'C', U(10), 0, 0, 0, 7, 0},  {28, 7, 25, 'C', U(25), 0, 0, 0, 7, 0},
        {28, 8, 1, 'C', "U", 0, 0, 0, 7, 0},     {37, 11, 1, 'C', "U", 0, 0, 0, 7, 0},
        {37, 12, 1, 'C', "U", 0, 0, 0, 7, 0},    {37, 14, 1, 'C', "U", 0, 0, 0, 7, 0},
        {37, 15, 4, 'C', "UUUU", 0, 0, 0, 7, 0}, {37, 16, 2, 'C', "UU", 0, 0, 0, 7, 0},
        {37, 17, 1, 'C', "U", 0, 0, 0, 7, 0},    {37, 18, 1, 'C', "U", 0, 0, 0, 7, 0},
        {46, 20, 1, 'C', "U", 0, 0, 0, 7, 0},    {46, 21, 1, 'C', "U", 0, 0, 0, 7, 0},
    };
    // Accepted lets commas and periods through to the character check, and the U pictures then
    // take them.
    p.variant = Variant(false, true, true, CommaPeriod::Accepted);
    p.blank_values.assign(12, "");
    return p;
}

// clang-format on

}  // namespace

// Built on the first call and shared by all later ones, hence the const reference. MakeCredit
// copies kSsn and kSsnMask, which are set up during static initialisation, so do not call this
// from another file's static initialiser.
const ProgramForm& CreditForm() {
    static const ProgramForm form = MakeCredit();
    return form;
}

const ProgramForm& DecodeForm() {
    static const ProgramForm form = MakeDecode();
    return form;
}

const ProgramForm& SocsecForm() {
    static const ProgramForm form = MakeSocsec();
    return form;
}

const ProgramForm& DefaultsForm() {
    static const ProgramForm form = MakeDefaults();
    return form;
}

}  // namespace krx
