// The cells of the inquiry ledger as CSV (RFC 4180): a cell holding a comma or a quote is quoted,
// a quote inside doubled; lines end with CR LF. Every cell is first shown through the display table
// of control characters (a carriage return as {C/R}, a line feed dropped), so no text from the line
// or a request file can end a line of the ledger early or act on a terminal that shows it; and a cell
// that begins with =, +, - or @ gets a leading ' so that a spreadsheet shows it instead of running
// it as a formula.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace krx {

// One cell as the ledger writes it: shown, neutralised, quoted when it must be.
std::string CsvCell(std::string_view text);

// A text quoted as RFC 4180 asks, when it holds a comma, a quote, CR or LF; otherwise as it is.
std::string CsvQuoted(std::string_view text);

// The cells of one line (without its line end), split by RFC 4180. False when the line is not
// well-formed CSV (a quote left open, text after a closing quote).
class CsvSplitter {
  public:
    CsvSplitter();
    ~CsvSplitter();
    CsvSplitter(const CsvSplitter&) = delete;
    CsvSplitter& operator=(const CsvSplitter&) = delete;

    bool Split(std::string_view line, std::vector<std::string>& cells);

  private:
    struct Parser;
    Parser* m_parser;
};

}  // namespace krx
