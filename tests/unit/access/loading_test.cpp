// The stored requests: read from the request file when the table is not loaded, and the check that
// something is to be sent, which looks at every posted credit inquiry.
#include "tests/unit/access/call_fixture.hpp"

namespace krx::test {
namespace {

// The last line gets its CR LF too, so an empty list gives an empty file, while a list of blank
// strings still counts as that many lines.
std::string FileOf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}
// Element 0 of a record is left out, so field 1 becomes its first line; records follow one another
// with nothing between them.
std::string ClientFile(const std::vector<ClientRecord>& records) {
    std::vector<std::string> lines;
    for (const auto& r : records) lines.insert(lines.end(), r.begin() + 1, r.end());
    return FileOf(lines);
}
// Entries are keyed from 1, as the program's messages count lines, and the remaining lines stay
// blank. Keys must lie in 1..lines, since nothing checks them: {15, "ZZ99"} lands at index 14.
std::string ListFile(int lines, std::map<int, std::string> entries) {
    std::vector<std::string> out(static_cast<size_t>(lines));
    for (const auto& [i, text] : entries) out[static_cast<size_t>(i - 1)] = text;
    return FileOf(out);
}

struct LoadCase {
    const char* name;
    std::string access;
    std::map<std::string, std::string> files;
    std::vector<std::string> requests;  // empty: no call
    // Expected to be 0 even after a complete file, when all its requests are blank.
    int16_t loaded_after;               // the kind's flag afterwards
    // A file that is there but does not load: what is said instead of "There is No data to Send".
    std::string fault = "";
};
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class Loading : public CallTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(Loading, RequestFilesAndThePresenceCheck) {
    const LoadCase& c = GetParam();
    h.G.ACCESS = c.access;
    h.G.CLIENTFILE = "B:CLIENT.DAT";
    // Maps drive B: to a folder of the test, so that "B:CLIENT.DAT" is read from the
    // "b/CLIENT.DAT" written below, while messages keep the name with its drive.
    h.settings.Set("B", h.dir + "/b");
    h.G.DECODEFILE = "DECODE.DAT";
    h.G.SOCSECFILE = "SOCSEC.DAT";
    for (const auto& [name, text] : c.files) h.WriteFile(name, text);
    TypeForm();
    EXPECT_EQ(Call().started, (std::vector<ProgramId>{ProgramId::KRX4, ProgramId::KRX0}));
    // An equality, so it also checks that the message stays away when a request goes out or when a
    // load fault is reported in its place.
    EXPECT_EQ(Shown("There is No data to Send"), c.requests.empty() && c.fault.empty());
    if (!c.fault.empty()) {
        EXPECT_TRUE(Shown("An error was encountered while loading that file"));
        EXPECT_TRUE(Shown(c.fault)) << c.fault;
    }
    // With nothing to send, the port must not even be opened.
    EXPECT_EQ(sim.openings(), c.requests.empty() ? 0 : 1);
    EXPECT_EQ(sim.bureau().requests(), c.requests);
    int16_t flag = c.access == "CREDIT"   ? h.G.CLIENTLOADED
                   : c.access == "DECODE" ? h.G.DECODELOADED
                                          : h.G.SOCSECLOADED;
    EXPECT_EQ(flag, c.loaded_after);
}

const ClientRecord kEmpty{};

INSTANTIATE_TEST_SUITE_P(
    Files, Loading,
    ::testing::Values(
        LoadCase{"FirstInquiryEmptyLaterOnesSent",
                 "CREDIT",
                 {{"b/CLIENT.DAT", ClientFile({kEmpty, Consumer("DOE", "JANE"), kEmpty})}},
                 {"NM-DOE,JANE.\rCA-12,MAIN ST,APT 4,SPRINGFIELD,IL,62701.\rES-ACME CORP,CLERK.\r"
                  "ID-SSS-123-45-6789,BDS-01/02/60.\r"},
                 kYes},
        LoadCase{"AllInquiriesEmpty", "CREDIT", {{"b/CLIENT.DAT", ClientFile({kEmpty, kEmpty})}}, {}, 0},
        LoadCase{"CreditFileMissing", "CREDIT", {}, {}, 0},
        LoadCase{"CreditFileEndsInsideAnInquiry",
                 "CREDIT",
                 {{"b/CLIENT.DAT", ClientFile({Consumer("DOE", "JANE")}) + "SMITH\r\nJOHN\r\n"}},
                 {},
                 0,
                 "B:CLIENT.DAT ends inside request 2 (at line 29)"},
        LoadCase{"DecodeFileOfFourteenLines",
                 "DECODE",
                 {{"DECODE.DAT", ListFile(14, {{1, "AB12"}})}},
                 {},
                 0,
                 "DECODE.DAT has only 14 of its 15 lines"},
        LoadCase{"DecodeOnlyTheLastLine",
                 "DECODE",
                 {{"DECODE.DAT", ListFile(15, {{15, "ZZ99"}})}},
                 {"ARDT.", "ARDT-ZZ99.", "ARDT-END."},
                 kYes},
        LoadCase{"SocsecAllEmpty", "SOCSEC", {{"SOCSEC.DAT", ListFile(15, {})}}, {}, 0},
        LoadCase{"SocsecWithAControlCharacter",
                 "SOCSEC",
                 {{"SOCSEC.DAT", ListFile(15, {{1,
                                                "123-45-\x04"
                                                "789"}})}},
                 {},
                 0,
                 "SOCSEC.DAT line 1 has a character outside 32..126 (code 4)"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// CREDIT and DECODE count as loaded beforehand, and finding them blank must not clear their flags;
// SOCSEC starts unloaded and must stay so.
TEST_F(CallTest, AllWithNothingAnywhereLeavesTheFlagsAsTheyWere) {
    h.G.ACCESS = "ALL";
    h.G.CLIENTLOADED = kYes;
    h.G.CLIENTNEXT = 2;  // one posted inquiry, all its fields empty
    h.G.DECODELOADED = kYes;
    TypeForm();
    Call();
    EXPECT_TRUE(Shown("There is No data to Send"));
    EXPECT_EQ(sim.openings(), 0);
    EXPECT_TRUE(h.G.CLIENTLOADED);
    EXPECT_TRUE(h.G.DECODELOADED);
    EXPECT_FALSE(h.G.SOCSECLOADED);
}

}  // namespace
}  // namespace krx::test
