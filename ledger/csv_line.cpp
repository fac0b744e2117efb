/*
 * Writes the cells of a ledger line and reads them back. CsvCell makes a text printable, guards it
 * and quotes it; ReadCells holds a line to the same rules and gives up at the first cell that
 * breaks one. The leading ' stays in a cell that is read, since nothing here takes it off.
 */
#include "ledger/csv_line.hpp"

#include "platform/base/display_table.hpp"

namespace krx {

bool StartsFormula(std::string_view cell) {
    return !cell.empty() && (cell[0] == '=' || cell[0] == '+' || cell[0] == '-' || cell[0] == '@');
}

bool Printable(std::string_view text) {
    // A byte above 127 fails whether char is signed, which makes it negative, or not.
    for (char c : text)
        if (c < 32 || c > 126) return false;
    return true;
}

std::string CsvQuoted(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string CsvCell(std::string_view text) {
    std::string shown(text);
    // The order matters: a line feed dropped from the front can bring an = to the first place, and
    // the quotes must go around the finished text.
    ShowControls(shown, TraceLineNames());
    if (StartsFormula(shown)) shown.insert(0, "'");
    return CsvQuoted(shown);
}

// An empty line counts as one empty cell and returns 1, so 0 can only mean failure. Cells read
// before a failure keep their new text.
size_t ReadCells(std::string_view line, std::span<std::string> cells, std::string& wrong) {
    size_t count = 0;
    size_t at = 0;
    auto fail = [&](const char* what) {
        wrong = "cell " + std::to_string(count + 1) + " " + what;
        return size_t{0};
    };
    // Characters a cell may hold: the printable ones, a quote only inside quotes.
    for (;;) {
        if (count == cells.size()) return fail("is one too many");
        std::string& cell = cells[count];
        if (at < line.size() && line[at] == '"') {
            cell.clear();
            bool needs_quotes = false;
            for (++at;;) {
                size_t quote = line.find('"', at);
                if (quote == std::string_view::npos) return fail("has a quote left open");
                std::string_view part = line.substr(at, quote - at);
                if (!Printable(part)) return fail("holds a control character");
                needs_quotes = needs_quotes || part.find(',') != std::string_view::npos;
                cell.append(part);
                at = quote + 1;
                // In "a""b" the second quote is followed by a third, so one quote joins the value
                // and the reading goes on to b.
                if (at < line.size() && line[at] == '"') {
                    cell += '"';
                    needs_quotes = true;
                    ++at;
                    continue;
                }
                break;
            }
            if (!needs_quotes) return fail("is quoted without a comma or quote in it");
            if (at < line.size() && line[at] != ',') return fail("has text after its closing quote");
        } else {
            size_t comma = line.find(',', at);
            if (comma == std::string_view::npos) comma = line.size();
            std::string_view text = line.substr(at, comma - at);
            if (!Printable(text)) return fail("holds a control character");
            if (text.find('"') != std::string_view::npos) return fail("holds a quote without being quoted");
            cell.assign(text);
            at = comma;
        }
        // Tested on the value without its quotes, so "=1,2" is refused too.
        if (StartsFormula(cell)) return fail("begins as a formula does");
        ++count;
        if (at == line.size()) return count;
        // When this comma ends the line, the loop runs once more for an empty cell: a, has two
        // cells.
        ++at;  // the comma
    }
}

}  // namespace krx
