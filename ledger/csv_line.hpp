// The cells of the inquiry ledger as CSV (RFC 4180): a cell holding a comma or a quote is quoted,
// a quote inside doubled; lines end with CR LF. Every cell is first shown through the display table
// of control characters (a carriage return as {C/R}, a line feed dropped), so no text from the line
// or a request file can end a line of the ledger early or act on a terminal that shows it; and a cell
// that begins with =, +, - or @ gets a leading ' so that a spreadsheet shows it instead of running
// it as a formula.
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace krx {

// The cell begins with =, +, - or @, which a spreadsheet would run as a formula.
bool StartsFormula(std::string_view cell);
// Every character of the text is printable (32 to 126): what a ledger cell may hold.
bool Printable(std::string_view text);

// One cell as the ledger writes it: shown, neutralised, quoted when it must be.
std::string CsvCell(std::string_view text);

// A text quoted as RFC 4180 asks, when it holds a comma, a quote, CR or LF; otherwise as it is.
std::string CsvQuoted(std::string_view text);

// Reads the cells of a line (without its line end) that holds at most cells.size() of them, each as
// CsvCell writes it: printable characters only, quoted exactly when it holds a comma or a quote, no
// formula left unneutralised. Returns the number of cells, or 0 and what is wrong in `wrong`. One
// pass over the line and no allocation once the cells have grown: a ledger of a million lines is
// read in a fraction of a second.
size_t ReadCells(std::string_view line, std::span<std::string> cells, std::string& wrong);

}  // namespace krx
