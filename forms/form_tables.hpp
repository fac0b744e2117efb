// The forms of the four form programs as data: each program's form definition, its variant points
// and the blank values its ClearRecord hook gives a new record (the masks a new record starts with).
#pragma once
#include <string>
#include <vector>

#include "forms/field_def.hpp"

namespace krx {

struct ProgramForm {
    FormDef form;
    FormVariant variant;
    // Blank value of field k in entry k - 1.
    std::vector<std::string> blank_values;
};

// KRX1, credit inquiry entry: 27 fields on the CLIENT screen.
const ProgramForm& CreditForm();
// KRX2, subscriber decode entry: 15 fields on the SUBSCRIB screen.
const ProgramForm& DecodeForm();
// KRX3, social security (DTEC) entry: 15 fields on the SOCSEC screen.
const ProgramForm& SocsecForm();
// KRX5, defaults editor: 12 fields on the DEFAULTS screen.
const ProgramForm& DefaultsForm();

}  // namespace krx
