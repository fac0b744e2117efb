// The guard against formulas in a CSV file a person opens in a spreadsheet: a cell that begins
// with =, +, -, @, a tab or a CR would be run there as a formula, and is written with a ' in front.
// The guard is one ' more than the cell holds before such a character, so it can be taken off again
// exactly: "-2" is written '-2 and "'-2" is written ''-2; a cell whose apostrophe stands before
// anything else ("'T HOOFT") is not guarded and keeps its apostrophe.
#pragma once
#include <string>
#include <string_view>

namespace krx {

// The cell as it is written for a spreadsheet.
std::string FormulaGuarded(std::string_view cell);

// The cell as it was before FormulaGuarded: one ' fewer in front of the apostrophes that stand before
// =, +, -, @, a tab or a CR; any other cell as it is.
std::string FormulaUnguarded(std::string_view cell);

}  // namespace krx
