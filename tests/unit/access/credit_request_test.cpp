// The request lines of a credit inquiry, built from one record of the table: tags, the comma split
// of the street fields, the joint and mailing forms, the identification, and lines left out.
#include "access/credit_request.hpp"

#include "tests/unit/access/call_fixture.hpp"

namespace krx::test {
namespace {

// Each case changes a few fields of one standard consumer and states all the lines that
// BuildCreditRequest must make of the record. The fields are laid over the consumer, the record
// goes into the table, and the builder fills the segments from it. Lines are compared without
// their carriage return, and an empty text stands for a line that is not sent.
struct FormatCase {
    const char* name;
    std::vector<std::pair<int, std::string>> fields;  // over Consumer("SMITH", "JOHN")
    std::array<std::string, 6> lines;                 // SEGMENT(1..5); entry 0 unused
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// The lines of the unchanged consumer, which most cases repeat so that only the affected line
// differs.
const std::string kName = "NM-SMITH,JOHN.", kAddress = "CA-12,MAIN ST,APT 4,SPRINGFIELD,IL,62701.",
                  kWork = "ES-ACME CORP,CLERK.", kId = "ID-SSS-123-45-6789,BDS-01/02/60.";

// With "MAIN ST,APT 4" in field 14 and "B" in field 15, the part after the comma goes in front of
// field 15, giving "MAIN ST,APT 4B". The mailing forms leave out house number and unit, so 12 and
// APT 4 vanish from the MA- line. Their flags count in either case, while the joint flag must be a
// capital J. Empty fields in the middle keep their comma, as in "SMITH,,Q", and those at the end
// are dropped. A birth date takes precedence over an age.
const FormatCase kFormats[] = {
    {"Plain", {}, {"", kName, kAddress, "", kWork, kId}},
    {"StreetCommaWithUnit",
     {{15, "B"}},
     {"", kName, "CA-12,MAIN ST,APT 4B,SPRINGFIELD,IL,62701.", "", kWork, kId}},
    {"StreetEndingInComma",
     {{14, "MAIN ST,"}, {15, "B"}},
     {"", kName, "CA-12,MAIN ST,B,SPRINGFIELD,IL,62701.", "", kWork, kId}},
    {"BlankAfterComma", {{14, "MAIN ST, APT 4"}}, {"", kName, kAddress, "", kWork, kId}},
    {"FormerAddress",
     {{21, "OAK AVE,UNIT 2"}, {23, "DAYTON"}, {24, "OH"}, {25, "45402"}},
     {"", kName, kAddress, "FA-,OAK AVE,UNIT 2,DAYTON,OH,45402.", kWork, kId}},
    {"MailingForms",
     {{19, "Y"}, {20, "9"}, {21, "OAK AVE"}, {22, "2"}, {23, "DAYTON"}, {26, "y"}},
     {"", kName, "MA-MAIN ST,SPRINGFIELD,IL,62701.", "MP-OAK AVE,DAYTON.", kWork, kId}},
    {"MiddleNameWithoutFirstName", {{2, ""}, {3, "Q"}}, {"", "NM-SMITH,,Q.", kAddress, "", kWork, kId}},
    {"Joint",
     {{27, "J"}, {3, "Q"}, {8, "MARY"}, {9, "A"}, {10, "987-65-4321"}},
     {"", "NJ-SMITH,JOHN,Q,,MARY,A.", kAddress, "", kWork,
      "ID-SSS-123-45-6789,BDS-01/02/60,SSO-987-65-4321."}},
    {"JointWithoutSecondApplicant", {{27, "J"}}, {"", "NJ-SMITH,JOHN.", kAddress, "", kWork, kId}},
    {"JointLowerCase",
     {{27, "j"}, {8, "MARY"}, {9, "A"}, {10, "987-65-4321"}},
     {"", "NJ-SMITH,JOHN.", kAddress, "", kWork, kId}},
    {"BirthDateOverAge", {{7, "45"}}, {"", kName, kAddress, "", kWork, kId}},
    {"AgeWithoutBirthDate",
     {{6, ""}, {7, "45"}},
     {"", kName, kAddress, "", kWork, "ID-SSS-123-45-6789,AGE-45."}},
    {"NoSocialSecurityNumber", {{5, ""}}, {"", kName, kAddress, "", kWork, "ID-BDS-01/02/60."}},
    {"NumberOnly", {{6, ""}}, {"", kName, kAddress, "", kWork, "ID-SSS-123-45-6789."}},
    {"NoIdentification", {{5, ""}, {6, ""}}, {"", kName, kAddress, "", kWork, ""}},
    {"NoNameNoWork", {{1, ""}, {2, ""}, {11, ""}, {12, ""}}, {"", "", kAddress, "", "", kId}},
    {"ControlCharactersLeftOut",
     {{1, "SMI\x13TH"},
      {12, "\x04"},
      {16,
       "SPRING\x11"
       "FIELD"}},
     {"", kName, kAddress, "", "ES-ACME CORP.", kId}},
};

class CreditFormats : public LineTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(CreditFormats, LinesOfTheInquiry) {
    ClientRecord record = Consumer("SMITH", "JOHN");
    for (const auto& [field, value] : GetParam().fields) record[field] = value;
    // Slot 3 rather than 1, so a builder that ignored its index would find an empty record.
    h.G.CLIENT[3] = record;
    BuildCreditRequest(h.G, 3, state.SEGMENT);
    EXPECT_EQ(state.SEGMENT, GetParam().lines);
    EXPECT_EQ(h.G.CLIENT[3], record);  // the street split stays in the request
}

// GoogleTest accepts only letters, digits and underscores in these names, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Examples, CreditFormats, ::testing::ValuesIn(kFormats),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(LineTest, EmptyRecordGivesNoLineAtAll) {
    h.G.CLIENT[1] = ClientRecord{};
    BuildCreditRequest(h.G, 1, state.SEGMENT);
    // No bare tag may remain either: a lone "NM-." would be sent as a request line.
    EXPECT_EQ(state.SEGMENT, (std::array<std::string, 6>{}));
}

}  // namespace
}  // namespace krx::test
