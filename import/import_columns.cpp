/*
 * Matches the header line of an import file to numbered fields. One table of names and spellings
 * per kind feeds everything: Fields holds it, Spellings turns it into a map from key to field
 * number, and MatchColumns looks each header up there after the same ColumnKey step. FieldName and
 * TemplateHeader read the same table, so a template header is matched again when it comes back.
 * Field numbers start at 1; element 0 of each table is blank, and the number 0 means that a column
 * matched no field.
 */
#include "import/import_columns.hpp"

#include <array>
#include <map>

namespace krx {
namespace {

struct FieldNames {
    std::string name;
    std::vector<std::string> spellings;  // besides the name itself
};

// "ssn" has to stay first: Fields leaves out the first element for the Socsec kind, whose name
// "SSN" already gives that key. Another spelling put there would go unmatched in a Socsec file.
const std::vector<std::string> kSsnSpellings = {
    "ssn", "social security number", "social security no", "social security", "soc sec no", "ss no"};

// The current and the former address have the same fields; the former ones are named with "former",
// "previous" or "prior" in front.
const std::array<FieldNames, 7> kAddress = {{
    {"house number", {"house no", "house", "street number", "street no"}},
    {"street", {"address", "street name", "street address", "address 1", "address line 1"}},
    {"unit",
     {"apt", "apartment", "apt no", "apt unit", "suite", "unit number", "address 2", "address line 2"}},
    {"city", {"town"}},
    {"state", {"state code"}},
    {"zip code", {"zip", "zipcode", "postal code", "postcode", "zip5"}},
    {"mailing address", {"mailing", "mail", "send as mailing address"}},
}};

std::vector<FieldNames> MakeCredit() {
    std::vector<FieldNames> f(28);
    f[1] = {"last name", {"lastname", "surname", "family name", "last"}};
    f[2] = {"first name", {"given name", "forename", "first"}};
    f[3] = {"middle name", {"middle initial", "middle", "mi"}};
    f[4] = {"suffix", {"name suffix", "generation"}};
    f[5] = {"SSN",
            {"social security number", "social security no", "social security", "soc sec no", "ss no"}};
    f[6] = {"date of birth", {"dob", "birth date", "birthdate", "birthday", "born"}};
    f[7] = {"age", {}};
    // ColumnKey makes "co-applicant " and "coapplicant " the same key; the repeat does no harm, as
    // both lead to the same field.
    for (const char* joint : {"joint ", "co-applicant ", "coapplicant ", "spouse "}) {
        std::string j = joint;
        f[8].spellings.push_back(j + "first name");
        f[8].spellings.push_back(j + "given name");
        f[9].spellings.push_back(j + "middle name");
        f[9].spellings.push_back(j + "middle initial");
        for (const auto& ssn : kSsnSpellings) f[10].spellings.push_back(j + ssn);
    }
    f[8].name = "joint first name";
    f[9].name = "joint middle name";
    f[10].name = "joint SSN";
    f[11] = {"employer", {"employment", "employer name", "company"}};
    f[12] = {"position", {"occupation", "job title", "job"}};
    // Address part i is field 13 + i and its former counterpart 20 + i: the zip code, i = 5, is
    // field 18 and the former zip code field 25. An eighth part would collide with fields 20 and
    // 27.
    for (size_t i = 0; i < kAddress.size(); ++i) {
        f[13 + i] = kAddress[i];
        FieldNames& former = f[20 + i];
        former.name = "former " + kAddress[i].name;
        for (const char* before : {"former ", "previous ", "prior "}) {
            if (std::string(before) != "former ") former.spellings.push_back(before + kAddress[i].name);
            for (const auto& s : kAddress[i].spellings) former.spellings.push_back(before + s);
        }
    }
    f[27] = {"inquiry type", {"type", "inquiry", "type of inquiry"}};
    return f;
}

const std::vector<FieldNames>& Fields(ImportKind kind) {
    static const std::vector<FieldNames> credit = MakeCredit();
    static const std::vector<FieldNames> socsec = {{},
                                                   {"SSN", {kSsnSpellings.begin() + 1, kSsnSpellings.end()}}};
    static const std::vector<FieldNames> decode = {
        {}, {"subscriber code", {"subscriber", "code", "subscriber number", "subscriber no", "decode"}}};
    return kind == ImportKind::Credit ? credit : kind == ImportKind::Socsec ? socsec : decode;
}

// Every spelling of a kind, as matched, to its field.
const std::map<std::string, int>& Spellings(ImportKind kind) {
    auto make = [](ImportKind k) {
        std::map<std::string, int> m;
        const auto& fields = Fields(k);
        for (size_t f = 1; f < fields.size(); ++f) {
            // emplace keeps an entry that is already there, so a key listed under two fields would
            // go to the lower number.
            m.emplace(ColumnKey(fields[f].name), static_cast<int>(f));
            for (const auto& s : fields[f].spellings) m.emplace(ColumnKey(s), static_cast<int>(f));
        }
        return m;
    };
    static const std::map<std::string, int> credit = make(ImportKind::Credit);
    static const std::map<std::string, int> socsec = make(ImportKind::Socsec);
    static const std::map<std::string, int> decode = make(ImportKind::Decode);
    return kind == ImportKind::Credit ? credit : kind == ImportKind::Socsec ? socsec : decode;
}

std::string Quoted(const std::string& header, int column) {
    return "column " + std::to_string(column) + (header.empty() ? " (no name)" : " (" + header + ")");
}

}  // namespace

const char* const kRowColumn = "row";
const char* const kReasonColumn = "reason";

int FieldCount(ImportKind kind) { return static_cast<int>(Fields(kind).size()) - 1; }

const std::string& FieldName(ImportKind kind, int field) {
    return Fields(kind).at(static_cast<size_t>(field)).name;
}

// Only A to Z are changed and no other punctuation is dropped: "Zip_Code" becomes "zipcode", but
// "S.S.N." becomes "s.s.n." and matches no field.
std::string ColumnKey(std::string_view header) {
    std::string key;
    for (char c : header) {
        if (c == ' ' || c == '_' || c == '-' || c == '\t') continue;
        key += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    return key;
}

ColumnMap MatchColumns(ImportKind kind, const std::vector<std::string>& header) {
    ColumnMap map;
    const auto& spellings = Spellings(kind);
    std::vector<int> column_of_field(static_cast<size_t>(FieldCount(kind)) + 1, 0);
    size_t n = header.size();
    // Compared exactly, unlike the other headers: "Row" is not the report's column. At least one
    // column must stand before the pair.
    map.report_columns = n > 2 && header[n - 2] == kRowColumn && header[n - 1] == kReasonColumn;
    size_t named = map.report_columns ? n - 2 : n;
    for (size_t c = 0; c < n; ++c) {
        int column = static_cast<int>(c) + 1;
        if (c >= named) {
            // Pushed although it is 0, so that field_of_column keeps one element per header cell
            // and ValuesOf can use its index as the cell's.
            map.field_of_column.push_back(0);
            continue;
        }
        auto it = spellings.find(ColumnKey(header[c]));
        int field = it == spellings.end() ? 0 : it->second;
        map.field_of_column.push_back(field);
        if (field == 0) {
            map.ignored.push_back(Quoted(header[c], column) + " matches no field and is ignored");
            continue;
        }
        int& first = column_of_field[static_cast<size_t>(field)];
        // first is a column counted from 1, or 0 while the field has none. Only the first clash is
        // kept: with "SSN,Last Name,Social Security" it is columns 1 and 3, both naming the SSN.
        if (first != 0 && map.error.empty())
            map.error = Quoted(header[static_cast<size_t>(first - 1)], first) + " and " +
                        Quoted(header[c], column) + " both name the " + FieldName(kind, field);
        if (first == 0) first = column;
    }
    // Field 1 is the required column of each kind: last name, SSN or subscriber code. A clash
    // found above is reported in preference.
    if (map.error.empty() && column_of_field[1] == 0) {
        const std::string& name = FieldName(kind, 1);
        map.error = "has no " + name + " column (the header line names the columns; krx-import --template " +
                    std::string(kind == ImportKind::Credit   ? "credit"
                                : kind == ImportKind::Socsec ? "socsec"
                                                             : "decode") +
                    " shows one)";
    }
    return map;
}

std::string TemplateHeader(ImportKind kind) {
    std::string line;
    // No field name holds a comma or a quote, so the names are joined without quoting.
    for (int f = 1; f <= FieldCount(kind); ++f) line += (f > 1 ? "," : "") + FieldName(kind, f);
    return line;
}

}  // namespace krx
