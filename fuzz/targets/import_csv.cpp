// An import file as krx-import reads it, for each of the three kinds: whatever the file holds, it
// is refused whole or row by row with a reason, every request it adds is one the request file
// loads back and the entry program would post, nothing goes beyond 200 requests or 15 entries, and
// the reject report reads back as CSV with one row per refused row and no cell a spreadsheet would
// run as a formula, and its rows, imported again, hold the cells of the rows they were written from.
#include "entry/credit/credit_checks.hpp"
#include "import/csv_table.hpp"
#include "import/formula_guard.hpp"
#include "import/import_rows.hpp"
#include "import/reject_report.hpp"

namespace {

void ExpectSound(const std::string& text, int width, std::string_view picture) {
    if (!krx::IsSoundLine(text, width) || !krx::FitsPicture(text, picture)) __builtin_trap();
}

void ExpectSafeReport(const krx::ImportResult& result, const krx::CsvTable& table) {
    std::string text;
    for (const auto& line : krx::RejectReportLines(result, table.separator, table.byte_order_mark))
        text += line + "\r\n";
    krx::CsvTable back = krx::ReadCsv(text);
    if (!back.error.empty() || back.separator != table.separator) __builtin_trap();
    if (back.rows.size() != result.refused.size() + 1) __builtin_trap();
    for (const auto& row : back.rows)
        for (const auto& cell : row.cells)
            if (!cell.empty() && std::string_view("=+-@\t\r").find(cell[0]) != std::string_view::npos)
                __builtin_trap();
    size_t width = result.header.cells.size() - (result.earlier_report ? 2 : 0);
    for (size_t r = 0; r < result.refused.size(); ++r) {
        const std::vector<std::string>& written = back.rows[r + 1].cells;
        const std::vector<std::string>& was = result.refused[r].row.cells;
        for (size_t c = 0; c < was.size() && c < width; ++c)
            if (c >= written.size() || krx::FormulaUnguarded(written[c]) != was[c]) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    krx::CsvTable table = krx::ReadCsv(bytes);
    if (!table.error.empty()) return 0;

    krx::ClientRecord there{};
    there[1] = "THERE", there[2] = "ONE", there[16] = "ERIE", there[17] = "PA";
    std::vector<krx::ClientRecord> clients(198, there);
    krx::ListEntries entries{};
    entries[3] = "123-45-6789";
    for (krx::ImportKind kind : {krx::ImportKind::Credit, krx::ImportKind::Socsec, krx::ImportKind::Decode}) {
        krx::ImportResult r = krx::ImportRows(
            kind, table, kind == krx::ImportKind::Credit ? clients : std::vector<krx::ClientRecord>{},
            entries, krx::WallTime{2026, 1, 5});
        if (!r.error.empty()) {
            if (r.added != 0 || !r.refused.empty()) __builtin_trap();
            continue;
        }
        if (r.added + static_cast<int>(r.refused.size()) != r.rows_read) __builtin_trap();
        for (const auto& refused : r.refused)
            if (refused.reason.empty()) __builtin_trap();
        if (kind == krx::ImportKind::Credit) {
            if (r.clients.size() > krx::kMaxClients || r.clients.size() != 198 + static_cast<size_t>(r.added))
                __builtin_trap();
            for (const auto& record : r.clients) {
                for (int f = 1; f <= krx::kClientFields; ++f)
                    ExpectSound(record[static_cast<size_t>(f)], krx::kClientFieldWidths[f],
                                krx::ClientFieldPicture(f));
                if (krx::CheckCreditRecord(record)) __builtin_trap();
            }
        } else {
            const krx::ListShape& shape =
                kind == krx::ImportKind::Socsec ? krx::kSocsecEntries : krx::kDecodeEntries;
            for (int e = 1; e <= krx::kListEntries; ++e)
                ExpectSound(r.entries[static_cast<size_t>(e)], shape.width, shape.picture);
            if (r.entries[3] != "123-45-6789") __builtin_trap();
        }
        ExpectSafeReport(r, table);
    }
    return 0;
}
