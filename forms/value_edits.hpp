// The changes one key makes to a field value. Positions count from 1; every change keeps the value
// exactly Length characters long.
#pragma once
#include <string>

#include "forms/field_def.hpp"

namespace krx {

// N field, first key of a calculator entry: the old value is gone and the character stands at pos.
std::string StoreFirstKey(const FieldDef& f, int pos, char c);
// N field in calculator mode: characters 2..pos move one place left, the character goes to pos.
std::string PushLeft(const FieldDef& f, std::string value, int pos, char c);
// Overwrite mode: the character replaces the one at pos.
std::string Overwrite(const FieldDef& f, std::string value, int pos, char c);

// Insert at pos: "0" in N fields (left of the decimal point the integer part moves left), a blank
// otherwise; with LiteralCount non-zero only the positions up to the next literal move.
std::string InsertAt(const FieldDef& f, std::string value, int pos);
// Delete at pos: the mirror of InsertAt.
std::string DeleteAt(const FieldDef& f, std::string value, int pos);

}  // namespace krx
