#include "ledger/csv_line.hpp"

#include <csv.h>

#include "platform/base/display_table.hpp"

namespace krx {
namespace {

const CtrlNames& LedgerNames() {
    static const CtrlNames names = [] {
        CtrlNames n = BuildCtrlNames();
        n[13] = "{C/R}";
        return n;
    }();
    return names;
}

bool StartsFormula(std::string_view cell) {
    return !cell.empty() && (cell[0] == '=' || cell[0] == '+' || cell[0] == '-' || cell[0] == '@');
}

}  // namespace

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
    ShowControls(shown, LedgerNames());
    if (StartsFormula(shown)) shown.insert(0, "'");
    return CsvQuoted(shown);
}

struct CsvSplitter::Parser {
    csv_parser parser{};
    std::vector<std::string>* cells = nullptr;
};

namespace {

// A blank is part of a cell like any other character: the ledger's cells are kept exactly.
int NoSpaces(unsigned char) { return 0; }

void TakeCell(void* text, size_t length, void* data) {
    auto* cells = static_cast<std::vector<std::string>*>(data);
    cells->emplace_back(static_cast<const char*>(text), length);
}

}  // namespace

CsvSplitter::CsvSplitter() : m_parser(new Parser) {
    csv_init(&m_parser->parser, CSV_STRICT | CSV_STRICT_FINI);
    csv_set_space_func(&m_parser->parser, NoSpaces);
}

CsvSplitter::~CsvSplitter() {
    csv_free(&m_parser->parser);
    delete m_parser;
}

bool CsvSplitter::Split(std::string_view line, std::vector<std::string>& cells) {
    cells.clear();
    csv_parser& p = m_parser->parser;
    // Each line on its own: a line end inside the text is no part of a ledger line.
    if (line.find_first_of("\r\n") != std::string_view::npos) return false;
    size_t taken = csv_parse(&p, line.data(), line.size(), TakeCell, nullptr, &cells);
    bool ok = taken == line.size();
    if (csv_fini(&p, TakeCell, nullptr, &cells) != 0) ok = false;
    // libcsv gives no cell at all for an empty line, and one per cell otherwise.
    if (line.empty()) cells.emplace_back();
    return ok;
}

}  // namespace krx
