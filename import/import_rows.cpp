/*
 * Decides, row by row, what an import adds and what it refuses, without touching a file.
 * ImportRows takes the first row that is not blank as the header, has MatchColumns map it, and
 * sends each later row through Unguarded and ValuesOf, then through CreditRefusal or the checks on
 * the entry list. Accepted rows go into the result's own copies of the clients or entries, so
 * later rows are checked against earlier ones as well as the request file. A refused row changes
 * neither copy and carries the first reason found.
 */
#include "import/import_rows.hpp"

#include "entry/credit/credit_checks.hpp"
#include "forms/form_tables.hpp"
#include "import/formula_guard.hpp"
#include "import/import_values.hpp"

namespace krx {

const char* const kClientFileFull = "the request file is full (200 requests)";
const char* const kListFull = "the request is full (15 entries)";

namespace {

const std::vector<std::string> kCreditMasks = {"/  /", "-  -"};
const std::vector<std::string> kSocsecMasks = {"-  -"};
const std::vector<std::string> kNoMasks = {};

const ProgramForm& FormOf(ImportKind kind) {
    return kind == ImportKind::Credit   ? CreditForm()
           : kind == ImportKind::Socsec ? SocsecForm()
                                        : DecodeForm();
}

const std::vector<std::string>& MasksOf(ImportKind kind) {
    return kind == ImportKind::Credit ? kCreditMasks : kind == ImportKind::Socsec ? kSocsecMasks : kNoMasks;
}

// The values of one row, field by field: values[k] for field k; the reason of the first refusal.
struct RowValues {
    // One element more than the kind has fields; element 0 stays empty. A field without a column,
    // or whose cell the row lacks, is "".
    std::vector<std::string> values;
    std::string refusal;
    int periods = 0;
};

// Goes through the fields in field order, not column order, so the reason given is that of the
// lowest-numbered field refused. After a refusal the remaining values are unset and must not be
// used.
RowValues ValuesOf(ImportKind kind, const ColumnMap& columns, const CsvRow& row, const WallTime& today) {
    RowValues out;
    int count = FieldCount(kind);
    out.values.assign(static_cast<size_t>(count) + 1, "");
    size_t width = columns.field_of_column.size();
    // Blank cells past the header are let through: under three columns "A,B,C,," passes and
    // "A,B,C,D" is refused as having 4 cells. The report's "row" and "reason" columns count in the
    // width, so their cells do not make a row too long.
    for (size_t c = width; c < row.cells.size(); ++c) {
        if (IsBlankCell(row.cells[c])) continue;
        out.refusal = "the row has " + std::to_string(row.cells.size()) + " cells, the header names " +
                      std::to_string(width) + " columns";
        return out;
    }
    // Cells count from 0 here, so -1 and not 0 marks a field without a column.
    std::vector<int> column_of_field(static_cast<size_t>(count) + 1, -1);
    for (size_t c = 0; c < width; ++c)
        if (columns.field_of_column[c] > 0)
            column_of_field[static_cast<size_t>(columns.field_of_column[c])] = static_cast<int>(c);
    const ProgramForm& form = FormOf(kind);
    for (int k = 1; k <= count; ++k) {
        int c = column_of_field[static_cast<size_t>(k)];
        if (c < 0 || static_cast<size_t>(c) >= row.cells.size()) continue;
        // The two list forms have fifteen fields alike; the first stands for them all.
        ImportField field{form.form.field(k), form.variant, k, FieldName(kind, k), MasksOf(kind)};
        ImportedValue v = ImportValue(field, row.cells[static_cast<size_t>(c)], today);
        if (!v.refusal.empty()) {
            out.refusal = v.refusal;
            return out;
        }
        out.values[static_cast<size_t>(k)] = v.value;
        out.periods += v.periods;
    }
    return out;
}

// What the access program sends of a joint applicant depends on the inquiry type: a row whose joint
// applicant would silently not be sent, or a joint inquiry without one, is not what was meant.
std::string JointMismatch(const ClientRecord& r) {
    // Fields 8, 9 and 10 are the joint first name, middle name and SSN. Type J requires only the
    // first of them; any other type refuses all three.
    bool joint_given = !r[8].empty() || !r[9].empty() || !r[10].empty();
    if (r[27] == "J" && r[8].empty()) return "a joint inquiry (inquiry type J) needs the joint first name";
    if (r[27] != "J" && joint_given) return "the joint applicant is given but the inquiry type is not J";
    return "";
}

// The order settles which reason is given: a row that repeats a request in a full file is called a
// duplicate, not one too many.
std::string CreditRefusal(const ClientRecord& record, const std::vector<ClientRecord>& clients,
                          size_t already, const std::vector<int>& row_of_added) {
    if (auto failed = CheckCreditRecord(record)) return failed->message;
    std::string joint = JointMismatch(record);
    if (!joint.empty()) return joint;
    for (size_t i = 0; i < clients.size(); ++i) {
        // Whole records are compared, so one differing field makes a new request. With already =
        // 5, i = 2 is request 3 of the file, while i = 6 is the second row added and its number is
        // row_of_added[1].
        if (clients[i] != record) continue;
        if (i < already)
            return "duplicate: request " + std::to_string(i + 1) + " of the request file is the same";
        return "duplicate: row " + std::to_string(row_of_added[i - already]) + " holds the same request";
    }
    if (clients.size() >= static_cast<size_t>(kMaxClients)) return kClientFileFull;
    return "";
}

// The row without the guards against formulas a reject report writes, so that a report imported
// again holds the values of the rows it was written from.
CsvRow Unguarded(const CsvRow& row) {
    // Used on every input, a report or not: "'-2" in an ordinary file is also read as "-2".
    CsvRow out{row.number, {}};
    for (const auto& cell : row.cells) out.cells.push_back(FormulaUnguarded(cell));
    return out;
}

}  // namespace

ImportResult ImportRows(ImportKind kind, const CsvTable& table, const std::vector<ClientRecord>& clients,
                        const ListEntries& entries, const WallTime& today) {
    ImportResult result;
    result.clients = clients;
    result.entries = entries;
    size_t first = 0;
    while (first < table.rows.size() && IsBlankRow(table.rows[first])) ++first;
    if (first == table.rows.size()) {
        result.error = "is empty (it needs a header line that names the columns)";
        return result;
    }
    result.header = Unguarded(table.rows[first]);
    ColumnMap columns = MatchColumns(kind, result.header.cells);
    if (!columns.error.empty()) {
        result.error = columns.error;
        return result;
    }
    result.notes = columns.ignored;
    result.earlier_report = columns.report_columns;

    size_t already = clients.size();
    std::vector<int> row_of_added;
    // 0 marks an entry that was in the request before the run; row numbers start at 1, so the two
    // cannot be confused.
    std::vector<int> row_of_entry(kListEntries + 1, 0);
    for (size_t i = first + 1; i < table.rows.size(); ++i) {
        if (IsBlankRow(table.rows[i])) continue;
        CsvRow row = Unguarded(table.rows[i]);
        // Blank rows are not counted, so rows_read equals the rows added plus the rows refused.
        ++result.rows_read;
        RowValues v = ValuesOf(kind, columns, row, today);
        std::string reason = v.refusal;
        if (reason.empty() && kind == ImportKind::Credit) {
            ClientRecord record{};
            for (int k = 1; k <= kClientFields; ++k) record[k] = v.values[static_cast<size_t>(k)];
            reason = CreditRefusal(record, result.clients, already, row_of_added);
            if (reason.empty()) {
                // Both lists grow together; CreditRefusal relies on this to find the row number of
                // an added request.
                result.clients.push_back(record);
                row_of_added.push_back(row.number);
            }
        } else if (reason.empty()) {
            const std::string& value = v.values[1];
            int free_entry = 0;
            // Has to come before the loop, where an empty value would equal the first free entry
            // and be called a duplicate.
            if (value.empty()) reason = "the " + FieldName(kind, 1) + " is empty";
            for (int e = 1; e <= kListEntries && reason.empty(); ++e) {
                if (result.entries[e] == value)
                    reason = row_of_entry[e] != 0
                                 ? "duplicate: row " + std::to_string(row_of_entry[e]) + " holds the same " +
                                       FieldName(kind, 1)
                                 : "duplicate: entry " + std::to_string(e) + " of the request is the same";
                // The lowest free entry is taken, so gaps are filled: with 1 and 3 in use the
                // value goes to 2. The loop still runs on, as a duplicate may stand after the gap.
                if (result.entries[e].empty() && free_entry == 0) free_entry = e;
            }
            if (reason.empty() && free_entry == 0) reason = kListFull;
            if (reason.empty()) {
                result.entries[free_entry] = value;
                row_of_entry[free_entry] = row.number;
            }
        }
        if (!reason.empty()) {
            result.refused.push_back({row, reason});
            continue;
        }
        ++result.added;
        // Only accepted rows add to this count, as it describes stored values.
        result.values_without_periods += v.periods;
    }
    return result;
}

}  // namespace krx
