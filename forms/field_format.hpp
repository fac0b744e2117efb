// How a field value is laid out before it is painted: non-N values exactly Length long with the
// picture's literals in place, N values right-aligned on the picture's decimal point.
#pragma once
#include <string>

#include "forms/field_def.hpp"

namespace krx {

// The value of field f as it is painted (and handed back).
std::string FormatValue(const FieldDef& f, std::string value);

}  // namespace krx
