// HoldMessage: ShowMessage that leaves its text on row 25, for a question the caller then waits on
// with a key (the credit entry's confirmations, "Leave without saving? (Y/N)").
#pragma once
#include <string>

#include "commons/program.hpp"

namespace krx {

// Remembers the cursor, writes the text centred on row 25 as ShowMessage centres it, beeps, waits
// G.PAUSE seconds and puts the cursor back; the text stays.
void HoldMessage(Program& p, const std::string& text);

}  // namespace krx
