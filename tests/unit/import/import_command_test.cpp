// krx-import as the command runs it, in an office folder: where the request file is, what is
// written (the request file with its .BAK, the reject report) and what is left alone, and the exit
// status.
#include "import/import_command.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "drive/headless.hpp"
#include "platform/files/office_lock.hpp"
#include "tests/harness/test_names.hpp"

namespace krx::test {
namespace {

// The last line gets its CRLF too, and an empty element becomes a blank line. The expected files
// rely on this, since an unused field or entry still takes up its line.
std::string Crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// The 27 lines of a request with these fields.
std::vector<std::string> Request(const std::map<int, std::string>& fields) {
    std::vector<std::string> lines(kClientFields);
    // Fields count from 1 and lines from 0, so field 16 goes to index 15. The index is not
    // checked: a key below 1 or above kClientFields would write outside the vector.
    for (const auto& [k, v] : fields) lines[static_cast<size_t>(k - 1)] = v;
    return lines;
}

// An office folder with its settings and clock, and the import run against them. Runs on the same
// Office share the folder, so a second Import meets the request file, backup and reject report
// that the first one left.
struct Office {
    Headless h;
    ImportRun Import(const std::vector<std::string>& args) {
        return RunImport(args, h.settings, h.clock, h.dir);
    }
    // A file that is not there reads as "<missing>", so a comparison fails with a telling text and
    // an absent file is not mistaken for an empty one.
    std::string File(const std::string& name) const { return h.ReadFile(name).value_or("<missing>"); }
};

TEST(ImportCommand, AddsTheRowsToTheRequestFileOnTheDataDriveAndReportsTheRefusedOnes) {
    Office o;
    o.h.WriteFile("DEFAULT.DAT",
                  DefaultsFile({"1234567", "5551212", "1", "1", "1", "Y", "1200", "10", "T", "2", "1", "B"}));
    // Drive B is set to a folder below the office folder, so the test can tell a request file
    // written to the data drive from one written beside the CSV file.
    std::filesystem::create_directory(o.h.Path("offices-b"));
    o.h.settings.Set("B", o.h.Path("offices-b"));
    std::string before = Crlf(Request({{1, "ROE"}, {2, "ANN"}, {16, "ERIE"}, {17, "PA"}}));
    o.h.WriteFile("offices-b/CLIENT.DAT", before);
    // Rows 2 and 5 pass. Row 3 fails for the comma in its last name and row 4 for the tab in its
    // city. Notes matches no field, so -2 and @home refuse nothing; they are there to show how the
    // reject report writes cells that a spreadsheet would take for formulas.
    o.h.WriteFile("applicants.csv",
                  "Surname,First Name,SSN,City,State,Notes\r\n"
                  "Doe,Jane,123456789,Erie,PA,\r\n"
                  "\"=HYPERLINK(\"\"x\"\"), Jr\",Jim,,Erie,PA,-2\r\n"
                  "Poe,Al,,\"Tab\tCity\",PA,@home\r\n"
                  "Moe,Bo,,Erie,PA,\r\n");
    ImportRun run = o.Import({"credit", "applicants.csv"});
    EXPECT_EQ(run.status, kImportSomeRefused);
    EXPECT_EQ(run.err, "krx-import: applicants.csv: column 6 (Notes) matches no field and is ignored\n");
    // The request file held 1 request and rows 2 and 5 add 2, hence 3 of 200. Refused rows are
    // listed under their spreadsheet row numbers, with the header as row 1.
    EXPECT_EQ(run.out,
              "applicants.csv: 4 rows read, 2 refused:\n"
              "  row 3: last name: Commas and Periods not acceptable to KRX; Re-enter\n"
              "  row 4: city holds a character of code 9, which the form does not take (only the "
              "characters 32 to 126)\n"
              "2 requests added to B:CLIENT.DAT, which is " +
                  o.h.Path("offices-b") +
                  "/CLIENT.DAT and now holds 3 of its 200 requests\n"
                  "The refused rows are in applicants.rejects.csv\n");
    // The old text stays at the front byte for byte and the new requests follow in row order, in
    // stored form: Doe becomes DOE and 123456789 becomes 123-45-6789.
    EXPECT_EQ(o.File("offices-b/CLIENT.DAT"),
              before +
                  Crlf(Request({{1, "DOE"}, {2, "JANE"}, {5, "123-45-6789"}, {16, "ERIE"}, {17, "PA"}})) +
                  Crlf(Request({{1, "MOE"}, {2, "BO"}, {16, "ERIE"}, {17, "PA"}})));
    EXPECT_EQ(o.File("offices-b/CLIENT.BAK"), before);
    EXPECT_EQ(o.h.ModeOf("offices-b/CLIENT.DAT"), 0600);
    EXPECT_FALSE(o.h.ReadFile("CLIENT.DAT")) << "the office folder is not the data drive";

    // The row as it was, byte for byte, its row number and the reason; formulas defused.
    EXPECT_EQ(
        o.File("applicants.rejects.csv"),
        Crlf({"\"Surname\",\"First Name\",\"SSN\",\"City\",\"State\",\"Notes\",\"row\",\"reason\"",
              "\"'=HYPERLINK(\"\"x\"\"), Jr\",\"Jim\",\"\",\"Erie\",\"PA\",\"'-2\",\"3\",\"last name: Commas "
              "and "
              "Periods not acceptable to KRX; Re-enter\"",
              "\"Poe\",\"Al\",\"\",\"Tab\tCity\",\"PA\",\"'@home\",\"4\",\"city holds a character of code "
              "9, which the form does not take (only the characters 32 to 126)\""}));
    EXPECT_EQ(o.h.ModeOf("applicants.rejects.csv"), 0600);

    // The same file again adds nothing: every row is there already, and the file is not rewritten.
    run = o.Import({"credit", "applicants.csv"});
    // The status is again that of refused rows, because rows 2 and 5, taken the first time, now
    // count as duplicates.
    EXPECT_EQ(run.status, kImportSomeRefused);
    // This is the proof that CLIENT.DAT was not written again: a second write would have moved the
    // file of three requests into CLIENT.BAK.
    EXPECT_EQ(o.File("offices-b/CLIENT.BAK"), before);
    EXPECT_NE(o.File("applicants.rejects.csv")
                  .find("\"5\",\"duplicate: request 3 of the request file is the same\""),
              std::string::npos);
}

TEST(ImportCommand, AReportCorrectedAndImportedAgainGivesTheOriginalValuesAndRefusesWhatIsStillWrong) {
    Office o;
    // Lee fails for the line end inside the first name, the other two for the empty city. -Smith
    // and =1+2 start like formulas and get an apostrophe in the report; 'T Hooft and '-x start
    // with one already and are written as they came.
    o.h.WriteFile("b.csv",
                  "last name,first name,city,state,notes\r\n"
                  "Lee,\"Li\nAnn\",Erie,PA,\r\n"
                  "-Smith,Jo,,PA,=1+2\r\n"
                  "'T Hooft,Ann,,PA,'-x\r\n");
    const std::string kLineEnd =
        "first name holds a character of code 10, which the form does not take (only "
        "the characters 32 to 126)";
    const std::string kNoCity = "A city is required; Please enter one";
    ASSERT_EQ(o.Import({"credit", "b.csv"}).status, kImportSomeRefused);
    // Lee's row as both reports must show it. The bare line feed inside the quoted cell is kept as
    // it was, while the report's own lines end in CRLF.
    std::string lee = "\"Lee\",\"Li\nAnn\",\"Erie\",\"PA\",\"\",\"2\",\"" + kLineEnd + "\"";
    EXPECT_EQ(o.File("b.rejects.csv"),
              Crlf({"\"last name\",\"first name\",\"city\",\"state\",\"notes\",\"row\",\"reason\"", lee,
                    "\"'-Smith\",\"Jo\",\"\",\"PA\",\"'=1+2\",\"3\",\"" + kNoCity + "\"",
                    "\"'T Hooft\",\"Ann\",\"\",\"PA\",\"'-x\",\"4\",\"" + kNoCity + "\""}));

    // The operator fills in the cities and imports the report: its row and reason columns pass
    // without a word, the guards come off, and the line end is refused again.
    std::string corrected = o.File("b.rejects.csv");
    const std::string no_city = "\"\",\"PA\"";
    // The pattern is an empty cell right before the state, so it hits the rows of -Smith and 'T
    // Hooft and passes over Lee, whose city is filled. The loop ends because the replacement does
    // not contain the pattern.
    for (size_t at; (at = corrected.find(no_city)) != std::string::npos;)
        corrected.replace(at, no_city.size(), "\"Erie\",\"PA\"");
    o.h.WriteFile("b.rejects.csv", corrected);
    ImportRun run = o.Import({"credit", "b.rejects.csv"});
    EXPECT_EQ(run.status, kImportSomeRefused);
    EXPECT_EQ(run.err, "krx-import: b.rejects.csv: column 5 (notes) matches no field and is ignored\n");
    EXPECT_EQ(run.out, "b.rejects.csv: 3 rows read, 1 refused:\n  row 2: " + kLineEnd +
                           "\n2 requests added to CLIENT.DAT, which now holds 2 of its 200 requests\n"
                           "The refused rows are in b.rejects.rejects.csv\n");
    // The apostrophe put before -Smith is gone again, while 'T HOOFT keeps its own: it comes off
    // before a character that starts a formula, not before a letter. Without this, a corrected
    // report would store names the operator had not typed.
    EXPECT_EQ(o.File("CLIENT.DAT"),
              Crlf(Request({{1, "-SMITH"}, {2, "JO"}, {16, "ERIE"}, {17, "PA"}})) +
                  Crlf(Request({{1, "'T HOOFT"}, {2, "ANN"}, {16, "ERIE"}, {17, "PA"}})));
    // The new report has one row column and one reason column, although its input had them
    // already; they are replaced, not added a second time. Lee is still row 2, so the line is the
    // same as in the first report.
    EXPECT_EQ(o.File("b.rejects.rejects.csv"),
              Crlf({"\"last name\",\"first name\",\"city\",\"state\",\"notes\",\"row\",\"reason\"", lee}));
}

TEST(ImportCommand, ACleanRunSaysThatAReportOfAnEarlierRunIsThereAndLeavesIt) {
    Office o;
    o.h.WriteFile("a.csv", "last name,first name,city,state\nDoe,Jane,Erie,PA\n");
    // The report name comes from the input name, a.csv giving a.rejects.csv, so this file stands
    // for one left by an earlier run. A run that refuses nothing must mention it but neither
    // overwrite nor delete it, as its rows may still need work.
    o.h.WriteFile("a.rejects.csv", "last name,row,reason\nRoe,2,A city is required; Please enter one\n");
    ImportRun run = o.Import({"credit", "a.csv"});
    EXPECT_EQ(run.status, kImportAllTaken);
    EXPECT_EQ(run.out,
              "a.csv: 1 row read, none refused\n"
              "1 request added to CLIENT.DAT, which now holds 1 of its 200 requests\n"
              "a.rejects.csv is from an earlier run; remove it once handled\n");
    EXPECT_EQ(o.File("a.rejects.csv"), "last name,row,reason\nRoe,2,A city is required; Please enter one\n");
}

TEST(ImportCommand, EveryRowTakenIsStatusZeroWithoutAReport) {
    Office o;
    // A byte order mark, semicolons and both spellings of the number in one file. The mark must be
    // taken off before the header is matched, or the first column would not read as ssn.
    o.h.WriteFile("ssn.csv", "\xEF\xBB\xBFssn;name\r\n123-45-6789;Doe\r\n987654321;Roe\r\n");
    ImportRun run = o.Import({"socsec", "ssn.csv"});
    EXPECT_EQ(run.status, kImportAllTaken) << run.err;
    EXPECT_EQ(run.out,
              "ssn.csv: 2 rows read, none refused\n2 entries added to SOCSEC.DAT, which now has 2 of its 15 "
              "entries in use\n");
    // The list file has 15 lines whatever is in use, so the two entries are followed by 13 blank
    // lines.
    EXPECT_EQ(o.File("SOCSEC.DAT"),
              Crlf({"123-45-6789", "987-65-4321", "", "", "", "", "", "", "", "", "", "", "", "", ""}));
    EXPECT_FALSE(o.h.ReadFile("ssn.rejects.csv"));

    // Entry 2 is in use and entry 1 is free, so the new code has to go in front of the old one.
    // ab12 also has to stay in small letters: values already in the file are not put into the
    // form's spelling, while zx.99 is stored as ZX99.
    o.h.WriteFile("DECODE.DAT", Crlf({"", "ab12", "", "", "", "", "", "", "", "", "", "", "", "", ""}));
    o.h.WriteFile("codes.CSV", "Subscriber Code\nzx.99\n");
    run = o.Import({"decode", "codes.CSV"});
    EXPECT_EQ(run.status, kImportAllTaken) << run.err;
    EXPECT_EQ(o.File("DECODE.DAT"),
              Crlf({"ZX99", "ab12", "", "", "", "", "", "", "", "", "", "", "", "", ""}));
    EXPECT_NE(run.out.find("1 value had a period left out"), std::string::npos) << run.out;
}

TEST(ImportCommand, WhileTheSystemRunsInTheFolderNothingIsChanged) {
    Office o;
    std::string before = Crlf(Request({{1, "ROE"}, {2, "ANN"}, {16, "ERIE"}, {17, "PA"}}));
    o.h.WriteFile("CLIENT.DAT", before);
    // Doe has no city and would be refused, Poe would be taken. A run that ignored the lock would
    // therefore write both a reject report and the request file, and the checks below would catch
    // either.
    o.h.WriteFile("a.csv", "last name,first name,city,state\nDoe,Jane,,PA\nPoe,Al,Erie,PA\n");
    // The test holds the lock itself while the import runs, which is why the expected message
    // carries the test's own process number.
    OfficeLock::Result running = OfficeLock::Take(o.h.dir);
    ASSERT_TRUE(running.lock);
    ImportRun run = o.Import({"credit", "a.csv"});
    EXPECT_EQ(run.status, kImportNothingDone);
    EXPECT_EQ(run.err, "krx-import: The system is already in use in this folder (process " +
                           std::to_string(::getpid()) + "); nothing imported (leave the system first)\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(o.File("CLIENT.DAT"), before);
    // Neither CLIENT.BAK nor a.rejects.csv has appeared. KRX.LCK comes from the lock taken above,
    // and HELP.DAT is in the folder from the start.
    EXPECT_EQ(o.h.Listing(), "CLIENT.DAT HELP.DAT KRX.LCK a.csv");
}

// A run that must stop before it changes anything. The files are written beforehand and compared
// afterwards, and err is the beginning of the expected message, not necessarily the whole of it.
struct FailCase {
    std::string name;
    std::vector<std::string> args;
    std::map<std::string, std::string> files;
    std::string err;
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class ImportFails : public ::testing::TestWithParam<FailCase> {};

TEST_P(ImportFails, WithStatusTwoAndNothingChanged) {
    const FailCase& c = GetParam();
    Office o;
    for (const auto& [name, text] : c.files) o.h.WriteFile(name, text);
    // Taken after the case's files are written, so a later difference can come from the run alone,
    // such as a backup or a report it should not have made.
    std::string listing = o.h.Listing();
    ImportRun run = o.Import(c.args);
    EXPECT_EQ(run.status, kImportNothingDone);
    // Compares as many characters as the case gives, so a case may leave off the details that
    // follow; the full message is shown if the check fails.
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err) << run.err;
    EXPECT_EQ(run.out, "");
    for (const auto& [name, text] : c.files) EXPECT_EQ(o.File(name), text) << name;
    // Only the office lock is left behind, as every program of the system leaves it.
    std::string after = o.h.Listing();
    // The 8 characters are the name KRX.LCK and the blank before it. HELP.DAT sorts ahead of the
    // lock, so that blank is there. A run refused for its arguments may leave no lock, and then
    // nothing is cut.
    if (size_t lock = after.find(" KRX.LCK"); lock != std::string::npos) after.erase(lock, 8);
    EXPECT_EQ(after, listing);
}

// A file that would import without a refusal, so the cases that use it fail for their arguments or
// for the request file, not for its rows.
const std::string kCsv = "last name,first name,city,state\nDoe,Jane,Erie,PA\n";

// The arguments are judged before files are opened: with two files given, the message is about the
// count although b.csv does not exist. The input name is taken literally, so b:a.csv is not found
// even with a.csv in the folder, unlike the request file, which does follow drive letters. A
// request file or list file that does not load stops the run before its rows are added, since a
// write would replace what could not be read.
INSTANTIATE_TEST_SUITE_P(
    Import, ImportFails,
    ::testing::Values(
        FailCase{"no arguments",
                 {},
                 {},
                 "krx-import: what to import is missing\nUsage: krx-import credit|socsec|decode"},
        FailCase{"unknown kind",
                 {"people", "a.csv"},
                 {{"a.csv", kCsv}},
                 "krx-import: the kind is credit, socsec or decode, not people\n"},
        FailCase{"two files",
                 {"credit", "a.csv", "b.csv"},
                 {{"a.csv", kCsv}},
                 "krx-import: a kind and one file, please\n"},
        FailCase{"unknown option", {"--force", "credit"}, {}, "krx-import: --force is not an option\n"},
        FailCase{"template of no kind",
                 {"--template", "x"},
                 {},
                 "krx-import: --template takes credit, socsec or decode\n"},
        FailCase{"missing input",
                 {"credit", "none.csv"},
                 {},
                 "krx-import: none.csv cannot be read: No such file or directory; nothing imported\n"},
        FailCase{"input read as no drive letter",
                 {"credit", "b:a.csv"},
                 {{"a.csv", kCsv}},
                 "krx-import: b:a.csv cannot be read: No such file or directory; nothing imported\n"},
        FailCase{"request file that does not load",
                 {"credit", "a.csv"},
                 {{"a.csv", kCsv}, {"CLIENT.DAT", "DOE\r\nJANE\r\n"}},
                 "krx-import: CLIENT.DAT "},
        FailCase{"list file that does not load",
                 {"socsec", "a.csv"},
                 {{"a.csv", "ssn\n123456789\n"}, {"SOCSEC.DAT", "12345\r\n"}},
                 "krx-import: SOCSEC.DAT "},
        FailCase{"no last name column",
                 {"credit", "a.csv"},
                 {{"a.csv", "first,city\nJane,Erie\n"}},
                 "krx-import: a.csv has no last name column"},
        FailCase{"an open quote",
                 {"credit", "a.csv"},
                 {{"a.csv", "last\n\"Doe\n"}},
                 "krx-import: a.csv has a quoted cell from row 2 on that is never closed"}),
    ByName());

TEST(ImportCommand, HelpTemplateAndVersionAnswerOnStandardOutput) {
    Office o;
    ImportRun run = o.Import({"--template", "credit"});
    EXPECT_EQ(run.status, kImportAllTaken);
    EXPECT_EQ(run.out.substr(0, 40), "last name,first name,middle name,suffix,");
    EXPECT_EQ(o.Import({"--template", "socsec"}).out, "SSN\n");
    EXPECT_EQ(o.Import({"--template", "decode"}).out, "subscriber code\n");
    run = o.Import({"--help"});
    EXPECT_EQ(run.status, kImportAllTaken);
    EXPECT_EQ(run.out.substr(0, 50), "Usage: krx-import credit|socsec|decode FILE.csv\n  ");
    // -h is honoured after a kind and a file too. a.csv does not exist here, so status zero shows
    // that help is answered before the input is opened.
    for (auto args : std::vector<std::vector<std::string>>{{"-h"}, {"credit", "a.csv", "-h"}}) {
        ImportRun short_form = o.Import(args);
        EXPECT_EQ(short_form.status, kImportAllTaken);
        EXPECT_EQ(short_form.out, run.out) << args.back();
    }
    run = o.Import({"--version"});
    // The fixed part of the line is 40 characters with its last blank; what follows may change
    // from build to build and is compared just between --version and -V.
    EXPECT_EQ(run.out.substr(0, 40), "krx-import (KRX direct access terminal) ");
    EXPECT_EQ(o.Import({"-V"}).out, run.out);
    EXPECT_EQ(o.Import({"-V"}).status, kImportAllTaken);
    // KRX.LCK is absent as well, so these options are answered before the office lock is taken and
    // work while the system runs.
    EXPECT_EQ(o.h.Listing(), "HELP.DAT") << "none of them touches the folder";
}

TEST(ImportCommand, AReportNamePlantedAsALinkIsReplacedAndItsTargetLeftAlone) {
    Office o;
    std::filesystem::create_directory(o.h.Path("elsewhere"));
    o.h.WriteFile("elsewhere/victim", "keep\n");
    // The link stands at the very name the report will get. Opening that name for writing would
    // follow the link and overwrite the file it points to.
    ASSERT_EQ(::symlink(o.h.Path("elsewhere/victim").c_str(), o.h.Path("a.rejects.csv").c_str()), 0);
    // The first name is empty, so the one row is refused and the run has to write a report.
    o.h.WriteFile("a.csv", "last name,first name,city,state\nDoe,,Erie,PA\n");
    EXPECT_EQ(o.Import({"credit", "a.csv"}).status, kImportSomeRefused);
    EXPECT_EQ(o.File("elsewhere/victim"), "keep\n");
    struct stat st {};
    // lstat looks at the name itself. stat would follow a link and describe its target, and the
    // check for a regular file would pass even with the link still in place.
    ASSERT_EQ(::lstat(o.h.Path("a.rejects.csv").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(o.h.ReadFile("CLIENT.DAT")) << "no row taken: the request file is not written";
}

}  // namespace
}  // namespace krx::test
