// The rows of an import file made into requests: every value through the field rules of its form
// (import_values.hpp), a credit inquiry through the checks the entry program makes when it posts
// one (entry/credit/credit_checks.hpp), then the rules of the request file: no request twice, and
// never more than it holds (200 credit inquiries; the 15 entries of a decode or DTEC request, whose
// empty entries the imported ones fill in order).
//
// A refused row names its reason in words, the form's own message where the form has one. Cells
// are read without the guard against formulas (formula_guard.hpp) that a reject report writes.
#pragma once
#include <string>
#include <vector>

#include "import/csv_table.hpp"
#include "import/import_columns.hpp"
#include "platform/base/clock.hpp"
#include "requests/request_files.hpp"

namespace krx {

struct RefusedRow {
    CsvRow row;
    std::string reason;
};

struct ImportResult {
    // Why the file is refused whole ("" when its rows were taken one by one).
    std::string error;
    // The header line, as the file has it.
    CsvRow header;
    // Columns that match no field, one sentence each.
    std::vector<std::string> notes;
    // The file is a reject report: its last two columns are the row numbers and reasons of a run before.
    bool earlier_report = false;
    // Rows after the header that hold something (blank rows are passed over).
    int rows_read = 0;
    std::vector<RefusedRow> refused;
    // Values of the rows taken that had a period left out.
    int values_without_periods = 0;
    // Credit: the requests after the import, those already there first. Lists: the 15 entries.
    std::vector<ClientRecord> clients;
    ListEntries entries{};
    int added = 0;
};

// The rows of the table after those already in the request file. today: the office's date, from the
// platform's clock (a date of birth after it is refused).
ImportResult ImportRows(ImportKind kind, const CsvTable& table, const std::vector<ClientRecord>& clients,
                        const ListEntries& entries, const WallTime& today);

// "the request file is full (200 requests)", "the request is full (15 entries)".
extern const char* const kClientFileFull;
extern const char* const kListFull;

}  // namespace krx
