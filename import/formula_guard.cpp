#include "import/formula_guard.hpp"

namespace krx {
namespace {

bool StartsAFormula(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

// The cell begins with a character that starts a formula, after as many apostrophes as it has.
bool Guardable(std::string_view cell) {
    size_t first = cell.find_first_not_of('\'');
    return first != std::string_view::npos && StartsAFormula(cell[first]);
}

}  // namespace

std::string FormulaGuarded(std::string_view cell) {
    return Guardable(cell) ? "'" + std::string(cell) : std::string(cell);
}

std::string FormulaUnguarded(std::string_view cell) {
    if (cell.starts_with('\'') && Guardable(cell)) cell.remove_prefix(1);
    return std::string(cell);
}

}  // namespace krx
