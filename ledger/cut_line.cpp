#include "ledger/cut_line.hpp"

#include <string>

#include "ledger/csv_line.hpp"
#include "ledger/ledger_line.hpp"
#include "ledger/ledger_time.hpp"

namespace krx {
namespace {

// Where the cell that starts at `at` ends (the comma after it), or npos when the text ends in it.
size_t CellEnd(std::string_view text, size_t at) {
    if (at >= text.size() || text[at] != '"') return text.find(',', at);
    for (size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] != '"') continue;
        if (i + 1 < text.size() && text[i + 1] == '"') {
            ++i;  // a quote doubled inside the cell
            continue;
        }
        return text.find(',', i + 1);
    }
    return std::string_view::npos;
}

// Each cell as far as it goes; whole: the comma after it was written too.
bool NumberFits(std::string_view cell, bool whole, long long number) {
    if (number != 0) {
        std::string shown = std::to_string(number);
        return whole ? cell == shown : shown.starts_with(cell);
    }
    if (cell.size() > 15 || (!cell.empty() && cell[0] == '0')) return false;
    for (char c : cell)
        if (c < '0' || c > '9') return false;
    return !(whole && cell.empty());
}

bool TimeFits(std::string_view cell, bool whole) {
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd+dd:dd";
    if (cell.size() > kShape.size()) return false;
    for (size_t i = 0; i < cell.size(); ++i) {
        char shape = kShape[i], c = cell[i];
        bool fits = shape == 'd' ? c >= '0' && c <= '9' : shape == '+' ? c == '+' || c == '-' : c == shape;
        if (!fits) return false;
    }
    return cell.size() == kShape.size() ? ParseLedgerTime(cell).has_value() : !whole;
}

bool WordFits(std::string_view cell, bool whole) {
    for (char c : cell)
        if (c < 'a' || c > 'z') return false;
    return !(whole && cell.empty());
}

// A cell of free text as csv_line.hpp writes it: printable, quoted exactly when it holds a comma or
// a quote, never beginning a formula.
bool TextFits(std::string_view raw, bool whole) {
    if (raw.empty() || raw[0] != '"')
        return Printable(raw) && raw.find('"') == std::string_view::npos && !StartsFormula(raw);
    std::string value;
    bool needs_quotes = false;
    for (size_t at = 1; at < raw.size(); ++at) {
        char c = raw[at];
        if (c == '"') {
            // At the end: the closing quote, or the first of a doubled one whose second was cut.
            if (at + 1 == raw.size()) return !StartsFormula(value) && (!whole || needs_quotes);
            if (raw[at + 1] != '"') return false;  // text after the closing quote
            value += '"';
            needs_quotes = true;
            ++at;
            continue;
        }
        if (c < 32 || c > 126) return false;
        needs_quotes = needs_quotes || c == ',';
        value += c;
    }
    return !whole && !StartsFormula(value);  // cut inside the quotes
}

bool IsHex(std::string_view text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

bool IsCutShortLine(std::string_view text, long long number) {
    if (text.empty()) return false;
    bool own_cr = text.back() == '\r';
    if (own_cr) text.remove_suffix(1);
    size_t at = 0;
    for (size_t cell = 0; cell + 1 < kLedgerCells; ++cell) {
        size_t end = CellEnd(text, at);
        bool whole = end != std::string_view::npos;
        std::string_view raw = text.substr(at, (whole ? end : text.size()) - at);
        bool fits = cell == 0   ? NumberFits(raw, whole, number)
                    : cell == 1 ? TimeFits(raw, whole)
                    : cell == 2 ? WordFits(raw, whole)
                                : TextFits(raw, whole);
        if (!fits) return false;
        // Cut in this cell: a CR of the line's own comes only after its chain value.
        if (!whole) return !own_cr;
        at = end + 1;
    }
    std::string_view chain = text.substr(at);
    if (chain.size() > kChainHexDigits || !IsHex(chain)) return false;
    // A chain value written whole is a whole line, unless its line end was cut after the CR.
    return (chain.size() == kChainHexDigits) == own_cr;
}

}  // namespace krx
