// The columns of an import file, named by its header line: each header is matched to a field of the
// request without regard to case, blanks, underscores or hyphens, by the usual spellings ("last
// name", "surname"; "ssn", "social security number"; "zip", "postal code"; the joint applicant's
// and the former address's columns with "joint" and "former" in front).
//
// A reject report (reject_report.hpp) is an import file too: its last two columns, "row" and
// "reason", are its own and are passed over without a word.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace krx {

enum class ImportKind {
    Credit,  // credit inquiries into CLIENT.DAT, 27 fields
    Socsec,  // DTEC searches into SOCSEC.DAT: social security numbers
    Decode,  // subscriber decodes into DECODE.DAT: subscriber codes
};

// The field count of a kind's rows: 27 for credit inquiries, 1 for the two list kinds (the entry).
int FieldCount(ImportKind kind);
// The name of a field in messages and in the template header ("last name", "former zip code").
const std::string& FieldName(ImportKind kind, int field);

struct ColumnMap {
    // The field each column fills, 0 for a column that matches none.
    std::vector<int> field_of_column;
    // "column 7 (EMAIL) matches no field and is ignored", once per such column.
    std::vector<std::string> ignored;
    // The header ends with the reject report's own columns, "row" and "reason" (their fields are 0).
    bool report_columns = false;
    // Why the file is refused whole (no column for the required field, two columns for one field).
    std::string error;
};

ColumnMap MatchColumns(ImportKind kind, const std::vector<std::string>& header);

// The names of the columns the reject report adds after the input's own.
extern const char* const kRowColumn;
extern const char* const kReasonColumn;

// A header line that MatchColumns takes: every field's name, in field order.
std::string TemplateHeader(ImportKind kind);

// The header as matched: lower case, without blanks, underscores and hyphens.
std::string ColumnKey(std::string_view header);

}  // namespace krx
