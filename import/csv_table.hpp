// A CSV file as rows of cells, read with libcsv: RFC 4180 quoting (separators, quotes and line ends
// inside quoted cells), CR LF, LF or CR line ends, a UTF-8 byte-order mark, and ";" as the
// separator when the header line holds more semicolons than commas (as spreadsheets write it in
// many locales). Cells are kept exactly as the file holds them, blanks included.
//
// Rows are numbered as a spreadsheet shows them: the first line is row 1, an empty line is a row of
// its own, and a quoted cell that runs over several lines keeps its row one row.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace krx {

struct CsvRow {
    int number = 0;
    std::vector<std::string> cells;
};

struct CsvTable {
    // Empty when the file could be read as CSV; otherwise why not, in words.
    std::string error;
    char separator = ',';
    bool byte_order_mark = false;
    // Every row, empty lines included (with no cells).
    std::vector<CsvRow> rows;
};

CsvTable ReadCsv(std::string_view bytes);

// A cell that holds nothing but blanks, or a row of such cells.
bool IsBlankCell(const std::string& cell);
bool IsBlankRow(const CsvRow& row);

}  // namespace krx
