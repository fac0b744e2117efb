// The rules by which the engine accepts or refuses input: the character check of every typed
// character (by type and picture, with case conversion), the programs' comma-and-period rule, and
// the field check run when the cursor leaves a field and for every field at the end of a pass.
// These only decide; the engine shows a refusal with its error signal.
#pragma once
#include <string>

#include "forms/field_def.hpp"

namespace krx {

struct CharCheck {
    enum class Outcome {
        Accepted,       // store ch (possibly changed in case)
        Refused,        // message says why
        BrokenPicture,  // the picture character at the cursor is no placeholder (ch holds it)
    };
    Outcome outcome = Outcome::Accepted;
    char ch = 0;
    std::string message;
};

// Checks character c typed at position pos of field f holding value.
CharCheck CheckCharacter(const FieldDef& f, const std::string& value, int pos, char c);

// The program's comma-and-period rule for field number field: empty when c may go on to the
// character check, otherwise the refusal message.
std::string CheckCommaPeriod(const FormVariant& variant, int field, char c);

// Field check: empty when the value passes, otherwise the refusal message. Only N and D fields
// have a check.
std::string CheckField(const FieldDef& f, const std::string& value);

}  // namespace krx
