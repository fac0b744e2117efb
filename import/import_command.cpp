/*
 * Carries one krx-import command from its arguments to the text and exit status it ends with.
 * RunImport answers the options and usage errors, takes the office lock and hands over to
 * Importer::Run. That reads the request file and the CSV file, lets ImportRows decide on every row
 * in memory, and only then writes: first the reject report, then the request file. A failure on
 * the way goes through Fail, which ends the run with status 2, and the summary is put together
 * only after both writes have succeeded.
 */
#include "import/import_command.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "commons/shared_state.hpp"
#include "entry/common/entry_routines.hpp"
#include "import/csv_table.hpp"
#include "import/reject_report.hpp"
#include "platform/base/bounded_read.hpp"
#include "platform/base/version.hpp"
#include "platform/files/files.hpp"
#include "platform/files/office_lock.hpp"

namespace krx {
namespace {

// Larger than any office's export of applicants; a bigger file is not one to import.
constexpr size_t kMaxInputBytes = 16 * 1024 * 1024;

// 0600 lets only the owner read and write the report, whose rows hold applicants' personal data.
const WriteOptions kReportOptions{0600, FileMode::Always, false};

// Takes the three words in lower case only and leaves kind as it was when it returns false.
bool KindNamed(const std::string& word, ImportKind& kind) {
    if (word == "credit")
        kind = ImportKind::Credit;
    else if (word == "socsec")
        kind = ImportKind::Socsec;
    else if (word == "decode")
        kind = ImportKind::Decode;
    else
        return false;
    return true;
}

// The input as the file store takes it: a name is never read as a drive letter (B:LIST.CSV).
std::string InputName(const std::string& path) { return path.starts_with("/") ? path : "./" + path; }

std::string Plural(int n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A file, a link or anything else has the name.
bool NameTaken(const std::string& path) {
    // lstat does not follow a link, so a link whose target is gone still counts as taking the
    // name. A failure of any sort counts as not taken.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Holds files and clock by reference, so both must outlive it. run gathers the messages as the
// steps go on and is what Run returns.
struct Importer {
    ImportKind kind;
    std::string input;
    FileStore& files;
    Clock& clock;
    ImportRun run;

    // Adds to run.err, so warnings and notes gathered earlier are still printed. Its text says
    // that nothing was imported, so it may be used only as long as the request file has not been
    // written.
    ImportRun Fail(const std::string& what) {
        run.err += "krx-import: " + what + "; nothing imported\n";
        run.status = kImportNothingDone;
        return run;
    }

    // "B:CLIENT.DAT, which is drive-b/CLIENT.DAT and": the request file's name as the programs write
    // it, and where that is when it names a drive; "CLIENT.DAT, which" when it does not.
    std::string Which(const std::string& name) const {
        return name.size() > 2 && name[1] == ':' ? name + ", which is " + files.Resolve(name) + " and"
                                                 : name + ", which";
    }

    ImportRun Run(SharedState& G);
};

ImportRun Importer::Run(SharedState& G) {
    // Comes before target is used, because the names of the request files are taken from G. target
    // is a reference into G, not a copy.
    FindRequestFiles(G, files);
    const std::string& target = kind == ImportKind::Credit   ? G.CLIENTFILE
                                : kind == ImportKind::Socsec ? G.SOCSECFILE
                                                             : G.DECODEFILE;
    std::vector<ClientRecord> clients;
    ListEntries entries{};
    if (kind == ImportKind::Credit) {
        ClientFileRead read = ReadClientFile(files, target);
        // A request file that does not exist yet (ENOENT) counts as an empty one, and the import
        // starts with no requests. Any other fault ends the run: the file is later written whole
        // from what was read here, so going on would lose the requests that could not be read.
        bool absent = read.status == RequestFileStatus::Unreadable && read.fault.error == ENOENT;
        if (read.status != RequestFileStatus::Loaded && !absent)
            return Fail(DescribeLoadFault(target, read.fault));
        clients = std::move(read.records);
    } else {
        ListFileRead read =
            ReadListFile(files, target, kind == ImportKind::Socsec ? kSocsecEntries : kDecodeEntries);
        bool absent = read.status == RequestFileStatus::Unreadable && read.fault.error == ENOENT;
        if (read.status != RequestFileStatus::Loaded && !absent)
            return Fail(DescribeLoadFault(target, read.fault));
        entries = read.entries;
    }

    // Every byte of the input counts (a CTRL-Z in it is a character to refuse, not its end); the
    // file is read no further than the largest input taken, and never when it is not a file.
    BoundedText bytes = ReadBoundedText(files.Resolve(InputName(input)), kMaxInputBytes, TextEnd::FileEnd);
    if (!bytes.text) return Fail(input + " " + UnreadableReason(bytes.error, bytes.kind));
    // The size in the message is kMaxInputBytes in words; the two have to be changed together.
    if (bytes.longer) return Fail(input + " is larger than 16 MB");
    CsvTable table = ReadCsv(*bytes.text);
    if (!table.error.empty()) return Fail(input + " " + table.error);
    ImportResult result = ImportRows(kind, table, clients, entries, clock.Wall());
    // The error can quote header cells from the input, so it goes through Visible before it is
    // printed, as the notes and reasons below do.
    if (!result.error.empty()) return Fail(input + " " + Visible(result.error));
    for (const auto& note : result.notes) run.err += "krx-import: " + input + ": " + Visible(note) + "\n";

    std::string report = RejectReportName(input);
    // A report left by an earlier run is the operator's to handle (its rows may be being corrected):
    // it is replaced only by a report of this run.
    bool earlier_report = result.refused.empty() && NameTaken(files.Resolve(InputName(report)));
    // The report goes first: if it cannot be written, the run ends with the request file
    // untouched. In the other order the accepted rows would already be stored and the refused ones
    // recorded nowhere, and a second run would refuse the stored rows as duplicates.
    if (!result.refused.empty()) {
        FileResult written = files.WriteLines(
            InputName(report), RejectReportLines(result, table.separator, table.byte_order_mark),
            kReportOptions);
        if (!written.ok()) return Fail("the reject report " + written.Describe());
    }
    // With no row added the request file is not written at all.
    if (result.added > 0) {
        FileResult written;
        if (kind == ImportKind::Credit) {
            // WriteClientFile is given G and not the records, so the table has to be put there
            // first. The list kinds hand their entries over directly.
            PutClientTable(G, result.clients);
            written = WriteClientFile(files, target, G);
        } else {
            written = WriteListFile(files, target, result.entries);
        }
        if (!written.ok()) {
            // No row was imported after all, so a report that lists only the refused ones would
            // mislead.
            if (!result.refused.empty()) std::remove(files.Resolve(InputName(report)).c_str());
            return Fail(target + " could not be written: " + written.Describe());
        }
    }

    std::string& out = run.out;
    size_t refused = result.refused.size();
    out += input + ": " + Plural(result.rows_read, "row", "rows") + " read, " +
           (refused == 0 ? "none" : std::to_string(refused)) + " refused" + (refused == 0 ? "\n" : ":\n");
    for (const auto& row : result.refused)
        out += "  row " + std::to_string(row.row.number) + ": " + Visible(row.reason) + "\n";
    // After 3 added rows the line reads "3 requests added to CLIENT.DAT, which now holds 12 of its
    // 200 requests"; after none it reads "0 requests added" and leaves out "now".
    std::string now = result.added > 0 ? " now " : " ";
    if (kind == ImportKind::Credit) {
        out += Plural(result.added, "request", "requests") + " added to " + Which(target) + now + "holds " +
               std::to_string(result.clients.size()) + " of its 200 requests\n";
    } else {
        int used = 0;
        // Entries count from 1; element 0 is not one of the fifteen.
        for (int e = 1; e <= kListEntries; ++e) used += result.entries[e].empty() ? 0 : 1;
        out += Plural(result.added, "entry", "entries") + " added to " + Which(target) + now + "has " +
               std::to_string(used) + " of its 15 entries in use\n";
    }
    if (result.values_without_periods > 0)
        out += Plural(result.values_without_periods, "value", "values") +
               " had a period left out, as the form leaves it out\n";
    if (!result.refused.empty()) out += "The refused rows are in " + report + "\n";
    if (earlier_report) out += report + " is from an earlier run; remove it once handled\n";
    // A file with a header line and no rows refuses nothing, so it ends with status 0 as well.
    run.status = result.refused.empty() ? kImportAllTaken : kImportSomeRefused;
    return run;
}

// status is left at its default, kImportNothingDone, which gives exit status 2.
ImportRun UsageError(const std::string& what) {
    ImportRun run;
    run.err = "krx-import: " + what +
              "\nUsage: krx-import credit|socsec|decode FILE.csv\n"
              "       krx-import --template credit|socsec|decode\nTry krx-import --help.\n";
    return run;
}

}  // namespace

std::string ImportUsage() {
    return "Usage: krx-import credit|socsec|decode FILE.csv\n"
           "       krx-import --template credit|socsec|decode\n"
           "       krx-import -h | --help | -V | --version\n\n"
           "KRX direct access terminal: adds applicants from a CSV file to the request file\n"
           "of the credit inquiry entry (credit: CLIENT.DAT), the DTEC entry (socsec:\n"
           "SOCSEC.DAT) or the subscriber decode entry (decode: DECODE.DAT), after the\n"
           "requests already in it. Run it in the office folder: the file is found on\n"
           "DEFAULT.DAT's data drive as krx.conf maps it.\n\n"
           "The first line of the file names the columns (--template prints one it takes).\n"
           "Every value is made into what the entry form would store and passes the form's\n"
           "checks; a row that does not is refused and written, with its row number and the\n"
           "reason, to FILE.rejects.csv beside the file; corrected there, its rows can be\n"
           "imported from it in turn.\n\n"
           "Exit status: 0 every row was taken, 1 some rows were refused, 2 a usage or file\n"
           "error or the system in use in the folder (nothing is changed then). See\n"
           "krx-import(1).\n";
}

ImportRun RunImport(const std::vector<std::string>& args, const Settings& settings, Clock& clock,
                    const std::string& office) {
    ImportRun run;
    ImportKind kind = ImportKind::Credit;
    // As the programs answer them: the first option decides, wherever it stands, and one it does
    // not know is named as one, not taken for a kind or a missing file.
    for (const std::string& arg : args) {
        if (arg == "-h" || arg == "--help") {
            run.out = ImportUsage();
            run.status = kImportAllTaken;
            return run;
        }
        if (arg == "-V" || arg == "--version") {
            run.out = std::string("krx-import (KRX direct access terminal) ") + kVersion + "\n";
            run.status = kImportAllTaken;
            return run;
        }
        // A lone "-" passes as an ordinary argument. A file whose name begins with a hyphen has to
        // be given with a path in front, as in ./-list.csv.
        if (arg.size() > 1 && arg[0] == '-' && arg != "--template")
            return UsageError(Visible(arg) + " is not an option");
    }
    // Answered before the lock is taken, so a template can be printed while the system is in use.
    if (args.size() == 2 && args[0] == "--template") {
        if (!KindNamed(args[1], kind)) return UsageError("--template takes credit, socsec or decode");
        run.out = TemplateHeader(kind) + "\n";
        run.status = kImportAllTaken;
        return run;
    }
    if (args.size() != 2)
        return UsageError(args.empty() ? "what to import is missing" : "a kind and one file, please");
    if (!KindNamed(args[0], kind))
        return UsageError("the kind is credit, socsec or decode, not " + Visible(args[0]));

    // Taken before any request file is read and kept in a local until the function returns, so
    // that reading, adding and writing back happen under one lock. Otherwise requests entered in
    // between would be overwritten.
    OfficeLock::Result office_lock = OfficeLock::Take(office.empty() ? "." : office);
    if (office_lock.in_use) {
        run.err =
            "krx-import: " + InUseMessage(office_lock) + "; nothing imported (leave the system first)\n";
        return run;
    }
    for (const auto& problem : settings.problems()) run.err += "krx-import: " + problem + "\n";
    FileStore files(settings, office);
    auto G = std::make_unique<SharedState>();
    // The importer gets a copy of run, so the settings problems have to be in it by now; text
    // added to the local run afterwards would not be printed.
    Importer importer{kind, args[1], files, clock, run};
    return importer.Run(*G);
}

}  // namespace krx
