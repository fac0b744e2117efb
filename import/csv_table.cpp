#include "import/csv_table.hpp"

#include <csv.h>

#include <algorithm>

namespace krx {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The separator the header line uses: the first line, quoted line ends aside.
char HeaderSeparator(std::string_view text) {
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\r' || c == '\n') break;
        if (c == ',') ++commas;
        if (c == ';') ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

struct Collector {
    std::vector<CsvRow> rows;
    CsvRow current;
    int next_number = 1;
    // The last row ended at a CR: an LF right after it ends no row of its own.
    bool after_cr = false;
};

void OnCell(void* data, size_t len, void* self) {
    auto& c = *static_cast<Collector*>(self);
    c.current.cells.emplace_back(static_cast<const char*>(data), len);
    c.after_cr = false;
}

void OnRowEnd(int terminator, void* self) {
    auto& c = *static_cast<Collector*>(self);
    bool pair_of_cr = terminator == '\n' && c.after_cr && c.current.cells.empty();
    c.after_cr = terminator == '\r';
    if (pair_of_cr) return;
    c.current.number = c.next_number++;
    c.rows.push_back(std::move(c.current));
    c.current = CsvRow{};
}

// Blanks and tabs belong to the cell: the value rules decide what they mean.
int NoSpace(unsigned char) { return 0; }

}  // namespace

bool IsBlankCell(const std::string& cell) { return cell.find_first_not_of(' ') == std::string::npos; }

bool IsBlankRow(const CsvRow& row) { return std::all_of(row.cells.begin(), row.cells.end(), IsBlankCell); }

CsvTable ReadCsv(std::string_view bytes) {
    CsvTable table;
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        table.error = "is written in UTF-16; save it as CSV in UTF-8";
        return table;
    }
    if (bytes.starts_with(kUtf8Mark)) {
        table.byte_order_mark = true;
        bytes.remove_prefix(kUtf8Mark.size());
    }
    table.separator = HeaderSeparator(bytes);

    csv_parser parser{};
    // Every unquoted line end is reported, so empty lines keep the row numbers a spreadsheet shows.
    // Strict: a stray quote, or a quote left open at the end of the file, makes no guess at what the
    // cells were meant to be.
    if (csv_init(&parser, CSV_STRICT | CSV_REPALL_NL | CSV_STRICT_FINI) != 0) {
        table.error = "could not be read (out of memory)";
        return table;
    }
    csv_set_delim(&parser, static_cast<unsigned char>(table.separator));
    csv_set_space_func(&parser, NoSpace);
    Collector collector;
    bool parsed =
        csv_parse(&parser, bytes.data(), bytes.size(), OnCell, OnRowEnd, &collector) == bytes.size();
    if (parsed && csv_fini(&parser, OnCell, OnRowEnd, &collector) != 0) {
        table.error = "has a quoted cell from row " + std::to_string(collector.next_number) +
                      " on that is never closed (a \" is missing)";
    } else if (!parsed && csv_error(&parser) == CSV_EPARSE) {
        table.error = "is not CSV as spreadsheets write it in row " + std::to_string(collector.next_number) +
                      ": a \" in a cell that is not quoted, or after the closing quote of one";
    } else if (!parsed) {
        table.error = std::string("could not be read: ") + csv_strerror(csv_error(&parser));
    }
    csv_free(&parser);
    if (table.error.empty()) table.rows = std::move(collector.rows);
    return table;
}

}  // namespace krx
