// The reject report of an import: a CSV file beside the input, named after it (applicants.csv gives
// applicants.rejects.csv), readable by its owner only, since it holds consumers' data. Its header is
// the input's with the columns "row" and "reason" added; each refused row follows with its cells as
// the input had them, its row number as a spreadsheet shows it and the reason in words.
//
// A person opens it in a spreadsheet, corrects the rows and imports it again: every cell is written
// byte for byte, a line end or another control character included (quoted as RFC 4180 has it, as a
// spreadsheet writes a cell with a line break), so a row refused for a character is refused again
// until someone takes the character out. A cell that begins with =, +, -, @ (or a tab or CR) would
// be taken as a formula there and gets the guard of formula_guard.hpp, which the import takes off.
// A report imported again gets its row numbers and reasons anew in place of the earlier ones.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "import/import_rows.hpp"

namespace krx {

// The report's name for an input file: its name without ".csv" (any case), then ".rejects.csv".
std::string RejectReportName(const std::string& input);

// The report's lines (without their line ends), in the input's separator, with a byte-order mark
// in front when the input had one.
std::vector<std::string> RejectReportLines(const ImportResult& result, char separator, bool byte_order_mark);

// Text from the file as it may be shown on a terminal: control characters as {CR}, {LF}, {TAB},
// {ESC}, {CTRL A} and the like.
std::string Visible(std::string_view text);

// One cell of the report: guarded against formulas, then quoted as RFC 4180 does.
std::string ReportCell(std::string_view cell);

}  // namespace krx
