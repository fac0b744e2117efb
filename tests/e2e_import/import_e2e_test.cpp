// krx-import end to end: the real command in an office folder whose request files are on a data
// drive; the requests it adds loaded by the credit entry, browsed and sent by a call to the
// simulated bureau; a request imported byte for byte as the same consumer keyed on the form; the
// separators and marks spreadsheets write; the two hundred requests of CLIENT.DAT; the two list
// kinds; and a running krx1 that keeps the import out.
#include <gtest/gtest.h>

#include <filesystem>

#include "drive/headless.hpp"
#include "drive/pty_program.hpp"
#include "drive/work_dir.hpp"
#include "forms/form_tables.hpp"
#include "platform/terminal/keyboard.hpp"
#include "sim/bureau.hpp"
#include "tests/e2e_import/import_process.hpp"
#include "tests/unit/entry/entry_fixture.hpp"

namespace krx::test {
namespace {

using e2e::RunImportCommand;

// Written to DEFAULT.DAT by the first test. The member number that opens the list must equal
// bureau.member there, and the closing B is why the requests are expected in B:CLIENT.DAT.
const std::vector<std::string> kOfficeDefaults = {"1234567", "5551212", "1", "1", "1", "Y",
                                                  "1200",    "10",      "T", "2", "1", "B"};

// Applicant i of the hundred: three ways of writing a date, periods in some streets.
std::string ApplicantRow(int i) {
    // Three spellings of one day, taken in turn by i % 3: row 1 gets 1960-01-02, row 2 gets
    // 01/02/60 and row 3 gets 01/02/1960. ApplicantRequest therefore expects the same birth date
    // for every row.
    const char* dates[] = {"01/02/1960", "1960-01-02", "01/02/60"};
    // Odd rows carry the period, 50 of the hundred. Row 41 is replaced by the test with a street
    // that has none, which leaves the 49 values the import's report counts.
    std::string street = i % 2 ? "Main St." : "Elm Street";
    // For i from 1 to 100 the number starts with 101 to 200, so it keeps nine digits and differs
    // from row to row.
    return "Name" + std::to_string(i) + ",John," + std::to_string(100 + i) + "456789," + dates[i % 3] +
           ",12," + street + ",Springfield,il,62701\r\n";
}

// What the bureau receives for applicant i.
std::string ApplicantRequest(int i) {
    // Must choose by the same parity as ApplicantRow; here the street is in capitals and its
    // period is gone.
    std::string street = i % 2 ? "MAIN ST" : "ELM STREET";
    std::string ssn = std::to_string(100 + i) + "-45-6789";
    // Applicant 1 gives NM-NAME1,JOHN. then CA-12,MAIN ST,,SPRINGFIELD,IL,62701. and
    // ID-SSS-101-45-6789,BDS-01/02/60. with a carriage return after each. The two commas after the
    // street enclose a value the rows leave empty.
    return "NM-NAME" + std::to_string(i) + ",JOHN.\rCA-12," + street + ",,SPRINGFIELD,IL,62701.\rID-SSS-" +
           ssn + ",BDS-01/02/60.\r";
}

TEST(ImportE2e, AHundredRowsWithThreeBadOnesGiveNinetySevenRequestsThatLoadAndAreSent) {
    Headless h;
    h.WriteFile("DEFAULT.DAT", DefaultsFile(kOfficeDefaults));
    h.WriteFile("krx.conf", "B = drive-b\n");
    std::filesystem::create_directory(h.Path("drive-b"));
    std::string csv = "Last Name,First Name,SSN,DOB,House Number,Street,City,State,ZIP\r\n";
    for (int i = 1; i <= 100; ++i) {
        std::string row = ApplicantRow(i);
        // The header is row 1 of the file, so applicant i is reported as row i + 1: the missing
        // city of applicant 12 appears as row 13.
        if (i == 12) row = "Name12,John,112456789,01/02/60,12,Main St,,IL,62701\r\n";
        if (i == 30) row = "Name30,John,666-12-3456,01/02/60,12,Main St,Springfield,IL,62701\r\n";
        // This street has 27 characters against the 21 the field holds. The row is refused whole;
        // the street is not cut to fit.
        if (i == 41)
            row = "Name41,John,141456789,01/02/60,12,123 Long Street Name Avenue,Springfield,IL,62701\r\n";
        csv += row;
    }
    h.WriteFile("applicants.csv", csv);

    e2e::CommandRun run = RunImportCommand(h.dir, {"credit", "applicants.csv"});
    // Status 1 tells of refused rows even though the other 97 were added; a run that refuses none
    // ends with 0.
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "applicants.csv: 100 rows read, 3 refused:\n"
              "  row 13: A city is required; Please enter one\n"
              "  row 31: SSN 666-12-3456 is never issued\n"
              "  row 42: street is 27 characters, the field holds 21\n"
              "97 requests added to B:CLIENT.DAT, which is drive-b/CLIENT.DAT and now holds 97 of its 200 "
              "requests\n"
              "49 values had a period left out, as the form leaves it out\n"
              "The refused rows are in applicants.rejects.csv\n");
    // The refused rows keep their values as the file had them, small letters and all, with each
    // value quoted and the row number and reason added as two last columns.
    std::string report = h.ReadFile("applicants.rejects.csv").value_or("");
    EXPECT_EQ(
        report,
        "\"Last Name\",\"First Name\",\"SSN\",\"DOB\",\"House Number\",\"Street\",\"City\",\"State\",\"ZIP\","
        "\"row\",\"reason\"\r\n"
        "\"Name12\",\"John\",\"112456789\",\"01/02/60\",\"12\",\"Main St\",\"\",\"IL\",\"62701\",\"13\",\"A "
        "city "
        "is required; Please enter one\"\r\n"
        "\"Name30\",\"John\",\"666-12-3456\",\"01/02/60\",\"12\",\"Main "
        "St\",\"Springfield\",\"IL\",\"62701\","
        "\"31\",\"SSN 666-12-3456 is never issued\"\r\n"
        "\"Name41\",\"John\",\"141456789\",\"01/02/60\",\"12\",\"123 Long Street Name "
        "Avenue\",\"Springfield\","
        "\"IL\",\"62701\",\"42\",\"street is 27 characters, the field holds 21\"\r\n");
    EXPECT_EQ(h.ModeOf("applicants.rejects.csv"), 0600);
    EXPECT_EQ(h.ModeOf("drive-b/CLIENT.DAT"), 0600);
    // The requests went to the drive's folder alone, not also to the office folder the command ran
    // in.
    EXPECT_FALSE(h.ReadFile("CLIENT.DAT"));

    // krx1 started by its name finds them on drive B as the import did, shows request 1, F3 shows
    // request 2, and F7 sends all of them in one call.
    h.settings.Set("B", h.Path("drive-b"));
    sim::Config bureau;
    bureau.char_time = 0.008;
    bureau.member = "1234567";
    bureau.security_code = "4321";
    // The code the bureau accepts has to match the 4321 typed later in the call, as its member
    // matches the defaults; otherwise there would be no accepted log-in to count.
    sim::Simulator& sim = h.UseSimulator(bureau);
    h.record_frames = true;
    h.keys.Type("n\r").Press(key::F(3)).Press(key::F(7));
    h.keys.At(60).Type("4321\r").At(61).Type("AB\r");
    RunResult r = h.Run(ProgramId::KRX1);
    // F7 leads from the form in KRX1 to the call in KRX4, and the call ends at the menu, KRX0.
    EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX1, ProgramId::KRX4, ProgramId::KRX0}));
    EXPECT_EQ(h.G.CLIENTFILE, "B:CLIENT.DAT");
    bool browsed = false;
    // Looks through the recorded screens, since the form is long gone when Run returns. The two
    // blanks after NAME2 keep NAME20 to NAME29 from matching.
    for (const auto& s : h.prompts) browsed = browsed || s.Text(6, 16, 7) == "NAME2  ";
    EXPECT_TRUE(browsed) << "F3 shows the second imported request";

    std::vector<std::string> expected;
    for (int i = 1; i <= 100; ++i)
        if (i != 12 && i != 30 && i != 41) expected.push_back(ApplicantRequest(i));
    // The order counts too: the 97 requests must arrive in the order of the rows, with the three
    // refused ones simply skipped.
    EXPECT_EQ(sim.bureau().requests(), expected);
    EXPECT_EQ(sim.bureau().logins_accepted(), 1);
}

TEST(ImportE2e, AnImportedRequestIsByteForByteTheSameConsumerKeyedOnTheForm) {
    EntrySystem keyed;
    keyed.Type("y\r");
    // The numbers are the form's fields counted from 1. The values are typed in small letters and
    // without periods, while the CSV below writes the same consumer differently.
    keyed.Type(FormKeys(CreditForm(), {{1, "o'brien"},   {2, "patrick"}, {3, "j"},
                                       {5, "345678901"}, {6, "070482"},  {11, "acme corp"},
                                       {12, "clerk"},    {13, "9"},      {14, "st john rd, apt 4"},
                                       {16, "boston"},   {17, "ma"},     {18, "02108"},
                                       {19, "n"},        {20, "100"},    {21, "oak ave"},
                                       {23, "salem"},    {24, "ma"},     {25, "01970"},
                                       {26, "y"},        {27, "i"}}));
    // ESC posts the record and F10 leaves the form, after which the request file can be read. All
    // keys are queued before Run starts the program.
    keyed.Type(kEsc);
    keyed.h.keys.Press(key::F(10));
    keyed.h.Run(ProgramId::KRX1);
    std::optional<std::string> form_file = keyed.h.ReadFile("CLIENT.DAT");
    ASSERT_TRUE(form_file);
    // One request is 27 lines. This makes sure the form stored exactly one, so the comparison at
    // the end is not between two files that are wrong alike.
    ASSERT_EQ(std::count(form_file->begin(), form_file->end(), '\n'), 27);

    e2e::WorkDir office;
    // Columns are found by their headings, not their places: the inquiry type comes first here but
    // is field 27 on the form. Blanks around O'Brien, the periods, the hyphens of the number,
    // 7/4/1982 for 070482 and no or YES for n or y must all come out as the form stores them.
    office.Write(
        "applicants.csv",
        "Inquiry Type,Surname,Given Name,Middle Initial,Social Security Number,Date of Birth,Employer,"
        "Job Title,House No,Address,City,State,Zip,Mailing,Former House Number,Former Street,Former City,"
        "Former State,Former Zip,Former Mailing Address\n"
        "I, O'Brien ,Patrick,J.,345-67-8901,7/4/1982,Acme Corp.,Clerk,9,\"St. John Rd., Apt 4\",Boston,MA,"
        "02108,no,100,Oak Ave.,Salem,ma,01970,YES\n");
    e2e::CommandRun run = RunImportCommand(office.path(), {"credit", "applicants.csv"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(office.Read("CLIENT.DAT"), form_file);
}

TEST(ImportE2e, SemicolonsAndAByteOrderMarkAsSpreadsheetsWriteThem) {
    e2e::WorkDir office;
    office.Write("liste.csv",
                 "\xEF\xBB\xBF"
                 "last_name;first_name;street;unit;city;state;zip\r\n"
                 "Doe;Jane;\"12 Elm St; rear\";\"3, B\";Erie;PA;16501\r\n"
                 "\"Roe;Ann\";;;;Erie;PA;16501\r\n");
    e2e::CommandRun run = RunImportCommand(office.path(), {"credit", "liste.csv"});
    EXPECT_EQ(run.status, 1) << run.err;
    // Field n of the form is line n - 1 here, and fields the CSV has no column for stay as empty
    // lines. The quoted semicolon in the street and the quoted comma in the unit are data, not
    // separators.
    std::vector<std::string> lines(27);
    lines[0] = "DOE", lines[1] = "JANE", lines[13] = "12 ELM ST; REAR", lines[14] = "3, B";
    lines[15] = "ERIE", lines[16] = "PA", lines[17] = "16501";
    std::string expected;
    for (const auto& l : lines) expected += l + "\r\n";
    EXPECT_EQ(office.Read("CLIENT.DAT"), expected);
    // The rejects file takes over the byte order mark and the semicolons of its source. "Roe;Ann"
    // is a single quoted value, so it all counts as the last name and the first name is missing.
    EXPECT_EQ(
        office.Read("liste.rejects.csv"),
        "\xEF\xBB\xBF\"last_name\";\"first_name\";\"street\";\"unit\";\"city\";\"state\";\"zip\";\"row\";"
        "\"reason\"\r\n"
        "\"Roe;Ann\";\"\";\"\";\"\";\"Erie\";\"PA\";\"16501\";\"3\";\"A first-name is required; Please "
        "enter one\"\r\n");
}

TEST(ImportE2e, TwoHundredRequestsAndNoMore) {
    e2e::WorkDir office;
    std::string csv = "last name,first name,city,state\n";
    // One row more than the file can hold; with the header counted, N201 stands in row 202.
    for (int i = 1; i <= 201; ++i) csv += "N" + std::to_string(i) + ",A,Erie,PA\n";
    office.Write("many.csv", csv);
    e2e::CommandRun run = RunImportCommand(office.path(), {"credit", "many.csv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.out.find("201 rows read, 1 refused:\n"
                           "  row 202: the request file is full (200 requests)\n"
                           "200 requests added to CLIENT.DAT, which now holds 200 of its 200 requests\n"),
              std::string::npos)
        << run.out;
    std::string file = office.Read("CLIENT.DAT").value_or("");
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 200 * 27);
    // The tail expected is one whole request: two names, 13 empty lines for fields 3 to 15, city
    // and state, then 10 empty lines, 27 in all. It shows that N200 is the last one stored.
    std::string crlf = "\r\n", last = "N200\r\nA\r\n";
    for (int k = 3; k <= 15; ++k) last += crlf;
    last += "ERIE\r\nPA\r\n";
    for (int k = 18; k <= 27; ++k) last += crlf;
    EXPECT_TRUE(file.ends_with(last));

    office.Write("one.csv", "last name,first name,city,state\nN1,B,Erie,PA\n");
    run = RunImportCommand(office.path(), {"credit", "one.csv"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(office.Read("CLIENT.DAT"), file) << "a full file is not written";
}

TEST(ImportE2e, DtecNumbersAndSubscriberCodesFillTheEmptyEntries) {
    e2e::WorkDir office;
    std::vector<std::string> socsec(15);
    // The number already listed comes again in row 3 of the CSV. It is not stored twice, which
    // gives status 1, and the next new number takes the entry after 987-65-4321 without a gap.
    socsec[0] = "123-45-6789";
    office.WriteLines("SOCSEC.DAT", socsec);
    office.Write("ssn.csv", "SSN,Name\n987654321,Roe\n123-45-6789,Doe\n900-70-1234,Poe\n");
    e2e::CommandRun run = RunImportCommand(office.path(), {"socsec", "ssn.csv"});
    EXPECT_EQ(run.status, 1);
    // A column that matches no field is only mentioned on the error stream; its rows are still
    // imported.
    EXPECT_EQ(run.err, "krx-import: ssn.csv: column 2 (Name) matches no field and is ignored\n");
    socsec[1] = "987-65-4321", socsec[2] = "900-70-1234";
    std::string expected;
    for (const auto& l : socsec) expected += l + "\r\n";
    EXPECT_EQ(office.Read("SOCSEC.DAT"), expected);
    EXPECT_TRUE(office.Read("SOCSEC.BAK"));

    office.Write("codes.csv", "subscriber code\n12-34567\nAB.99\n");
    run = RunImportCommand(office.path(), {"decode", "codes.csv"});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> decode(15);
    // The hyphen of a subscriber code is kept and the period of AB.99 is dropped, which does not
    // count as a refusal.
    decode[0] = "12-34567", decode[1] = "AB99";
    expected.clear();
    for (const auto& l : decode) expected += l + "\r\n";
    EXPECT_EQ(office.Read("DECODE.DAT"), expected);
}

TEST(ImportE2e, ShortOptionsAnswerAsKrx0sDoAndTheOfficeClockKnowsADateToCome) {
    e2e::WorkDir office;
    e2e::CommandRun help = RunImportCommand(office.path(), {"-h"});
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.out.substr(0, 48), "Usage: krx-import credit|socsec|decode FILE.csv\n");
    e2e::CommandRun version = RunImportCommand(office.path(), {"-V"});
    EXPECT_EQ(version.status, 0) << version.err;
    // The comparison stops just before the version, so a new version does not break the test.
    EXPECT_EQ(version.out.substr(0, 40), "krx-import (KRX direct access terminal) ");

    // The command runs as its own process on the machine's real clock, so the test holds as long
    // as 2060 lies ahead.
    office.Write("dob.csv", "last name,first name,dob,city,state\nDoe,Jane,2060-01-01,Erie,PA\n");
    e2e::CommandRun run = RunImportCommand(office.path(), {"credit", "dob.csv"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out.substr(0, 81),
              "dob.csv: 1 row read, 1 refused:\n  row 2: date of birth 2060-01-01 is after today\n");
}

TEST(ImportE2e, ARunningKrx1KeepsTheImportOutAndTheFileUnchanged) {
    e2e::WorkDir office;
    office.WriteDemoSetup();
    std::vector<std::string> request(27);
    request[0] = "ROE", request[1] = "ANN", request[15] = "ERIE", request[16] = "PA";
    office.WriteLines("CLIENT.DAT", request);
    std::string before = office.Read("CLIENT.DAT").value_or("");
    // Poe has no first name, so an import that ran would leave a rejects file. That gives the
    // check for no such file its meaning, and it is why the last import ends with 1.
    office.Write("applicants.csv", "last name,first name,city,state\nDoe,Jane,Erie,PA\nPoe,,Erie,PA\n");

    e2e::PtyProgram krx1(e2e::Launch(e2e::KrxProgram(1)).In(office.path()));
    // The import may start only once krx1 shows its first question; before that, krx1 might not
    // yet hold the folder.
    ASSERT_TRUE(krx1.WaitForText(14, 19, "Create new data (Y/N):Y")) << krx1.Dump();
    e2e::CommandRun run = RunImportCommand(office.path(), {"credit", "applicants.csv"});
    // Status 2 means nothing was imported at all, unlike 1, where only some rows may be refused.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "krx-import: The system is already in use in this folder (process " +
                           std::to_string(krx1.pid()) + "); nothing imported (leave the system first)\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(office.Read("CLIENT.DAT"), before);
    EXPECT_FALSE(office.Read("CLIENT.BAK"));
    EXPECT_FALSE(office.Read("applicants.rejects.csv"));

    krx1.Type("n\r");
    ASSERT_TRUE(krx1.WaitForText(6, 16, "ROE")) << krx1.Dump();
    krx1.F(9);
    ASSERT_TRUE(krx1.WaitExit()) << krx1.Dump();
    EXPECT_EQ(office.Read("CLIENT.DAT"), before);
    run = RunImportCommand(office.path(), {"credit", "applicants.csv"});
    EXPECT_EQ(run.status, 1) << "once the system has left the folder";
    // The backup holds the file as it was before the import added to it.
    EXPECT_EQ(office.Read("CLIENT.BAK"), before);
}

}  // namespace
}  // namespace krx::test
