/*
 * Runs the krx-ledger command line: it reads the arguments, then either verifies a ledger or
 * prints its events, and returns the exit status. RunLedgerCommand settles the command, the
 * options and the file before any ledger is opened, so a mistake on the command line is reported
 * without reading one. Verify puts the verdict of VerifyLedger into words, while Read goes through
 * the lines itself and passes those the Selection takes to a table or out as CSV. Findings and
 * events go to out; usage mistakes, unreadable files and lines left out of a listing go to err.
 */
#include "ledger/ledger_command.hpp"

#include <cstdio>
#include <optional>

#include "ledger/cut_line.hpp"
#include "ledger/ledger_line.hpp"
#include "ledger/ledger_table.hpp"
#include "ledger/ledger_text.hpp"
#include "ledger/ledger_time.hpp"
#include "ledger/ledger_verify.hpp"
#include "platform/base/version.hpp"

namespace krx {
namespace {

constexpr int kDone = 0, kNotIntact = 1, kCannotTell = 2;

const char kUsage[] =
    "Usage: krx-ledger verify [--noted N:CHAIN] [FILE]\n"
    "       krx-ledger list [--since DATE] [--operator XX] [FILE]\n"
    "       krx-ledger csv [--since DATE] [--operator XX] [FILE]\n"
    "       krx-ledger -h | --help | -V | --version\n"
    "Checks and reads the inquiry ledger of a KRX office (LEDGER in krx.conf, by\n"
    "default LEDGER.CSV).\n"
    "  verify           check the chain and every line with the key beside the\n"
    "                   ledger (LEDGER.KEY); prints the number of events and the\n"
    "                   last chain value to note down; names each line cut short\n"
    "                   by an interrupted write and checks on after it\n"
    "  --noted N:CHAIN  also check that event N still carries the chain value noted\n"
    "                   for it earlier\n"
    "  list             print the events as a table\n"
    "  csv              write the events as CSV, for a spreadsheet\n"
    "  --since DATE     only events from this day on (YYYY-MM-DD, the office's local\n"
    "                   date)\n"
    "  --operator XX    only events of the operator with these initials\n"
    "Exit status: 0 done, the ledger intact; 1 a line was altered, removed, inserted,\n"
    "cut short or cannot be read (each is named); 2 the key or the ledger cannot be\n"
    "read, or the command is wrong.\n";

// A mistake on the command line: what it is, and where the help is.
int Usage(std::ostream& err, const std::string& why) {
    err << "krx-ledger: " << why << "\nTry krx-ledger --help.\n";
    return kCannotTell;
}

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// "" when text is a day of the calendar as YYYY-MM-DD; otherwise why it is not.
std::string DateProblem(const std::string& text) {
    // The length is tested first, so a shorter text such as 2026-2-03 (9 characters) is never
    // indexed past its end; the loop below keeps to that by testing form before text[i].
    bool form = text.size() == 10 && text[4] == '-' && text[7] == '-';
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) form = form && text[i] >= '0' && text[i] <= '9';
    if (!form) return "a date is written YYYY-MM-DD";
    // Only digits are left at these places, so stoi cannot throw.
    int year = std::stoi(text.substr(0, 4)), month = std::stoi(text.substr(5, 2)),
        day = std::stoi(text.substr(8, 2));
    // The month must be in range before it goes to DaysInMonth and serves as an index into
    // kMonths.
    if (month < 1 || month > 12) return "the months are 01 to 12";
    int days = DaysInMonth(year, month);
    if (day == 0) return "the days of a month start at 01";
    // For 2026-02-30 the name is kMonths[2 - 1], which gives "February 2026 has 28 days".
    if (day > days)
        return std::string(kMonths[month - 1]) + " " + std::to_string(year) + " has " + std::to_string(days) +
               " days";
    return "";
}

std::string Upper(std::string text) {
    // Only the letters a to z change; other bytes, those of accented letters among them, stay as
    // they are.
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

struct Selection {
    std::string since;  // YYYY-MM-DD or ""
    std::string operator_initials;
    bool Takes(const LedgerRecord& record) const {
        // Dates of fixed width sort as text in calendar order, so the first ten characters are
        // enough: since 2026-12-24 takes an event of 2026-12-24T10:02:00+01:00 and leaves out one
        // of 2026-12-23. The day is the one written in the line, with no change of time zone.
        if (!since.empty() && record.time.compare(0, 10, since) < 0) return false;
        return operator_initials.empty() || Upper(record.event.operator_initials) == Upper(operator_initials);
    }
};

// "event 34", "events 34 and 49", "events 34, 41 and 49".
std::string EventList(const std::vector<long long>& events) {
    // The list must hold at least one event, or the text would be a bare "events "; IntactEvents
    // tests for that before it calls.
    std::string list = events.size() == 1 ? "event " : "events ";
    for (size_t i = 0; i < events.size(); ++i) {
        if (i > 0) list += i + 1 == events.size() ? " and " : ", ";
        list += std::to_string(events[i]);
    }
    return list;
}

// "Events 1 to 21 before it, recorded up to 2026-12-24T10:02:00+01:00, are intact but for event 7."
std::string IntactEvents(const LedgerVerdict& verdict, const std::string& where) {
    std::vector<long long> cut;
    for (const CutShortLine& c : verdict.cut_short)
        if (c.event < verdict.events) cut.push_back(c.event);
    std::string but_for = cut.empty() ? "" : " but for " + EventList(cut);
    std::string time = verdict.last_time;
    if (verdict.events == 1) return "Event 1" + where + ", recorded at " + time + ", is intact.";
    return "Events 1 to " + std::to_string(verdict.events) + where + ", recorded up to " + time +
           ", are intact" + but_for + ".";
}

int Verify(const std::string& path, const std::optional<NotedChain>& noted, std::ostream& out,
           std::ostream& err) {
    LedgerVerdict verdict = VerifyLedger(path, path, {noted});
    if (verdict.check == LedgerCheck::CannotTell) {
        err << "krx-ledger: " << verdict.problem << "\n";
        return kCannotTell;
    }
    // Printed before the verdict, for a broken ledger as well as a cut one, because "that line"
    // and "those 2 lines" further down refer back to these.
    for (const CutShortLine& cut : verdict.cut_short) out << CutShortText(path, cut) << "\n";
    if (verdict.check == LedgerCheck::Broken) {
        out << verdict.problem << "\n";
        if (verdict.events > 0)
            out << IntactEvents(verdict, verdict.fault == LedgerFault::CutOff ? "" : " before it") << "\n";
        if (verdict.fault == LedgerFault::NotedChain)
            out << "Its line checks with the ledger's key: it was written anew with the key after\n"
                   "the value was noted, or the value was noted wrongly.\n";
        return kNotIntact;
    }
    std::string last = std::to_string(verdict.events);
    if (verdict.check == LedgerCheck::CutShort) {
        // Every other line checks: what is amiss is writes cut short, each one named, not an edit
        // the chain shows. Those events' records are still lost, so this is not a clean bill.
        size_t cuts = verdict.cut_short.size();
        out << path << " is intact but for "
            << (cuts == 1 ? "that line" : "those " + std::to_string(cuts) + " lines")
            << ": every other line checks.\n";
        // With no whole event there is no range to name and no chain value to note down, so this
        // returns before both.
        if (verdict.events == 0) {
            out << "It holds no other events.\n";
            return kNotIntact;
        }
        // The number and chain are joined by a colon, the N:CHAIN form that --noted takes back.
        out << IntactEvents(verdict, "") << "\n"
            << "Note the last chain value down for the next check (krx-ledger verify --noted):\n"
            << last << ":" << verdict.last_chain << "\n";
        return kNotIntact;
    }
    if (verdict.events == 0) {
        out << path << " is intact: it holds no events yet.\n";
        return kDone;
    }
    out << path << " is intact: " << last << (verdict.events == 1 ? " event" : " events") << ".\n"
        << (verdict.events == 1 ? "Event 1, the only one," : "The last of them, event " + last + ",")
        << " was recorded at " << verdict.last_time << ".\n"
        << "Note its chain value down for the next check (krx-ledger verify --noted):\n"
        << last << ":" << verdict.last_chain << "\n";
    return kDone;
}

// list and csv: every line the selection takes, in file order.
int Read(const std::string& path, const Selection& selection, bool csv, std::ostream& out,
         std::ostream& err) {
    LedgerText text;
    std::string why = text.Open(path);
    if (!why.empty()) {
        err << "krx-ledger: " << why << "\n";
        return kCannotTell;
    }
    // The heading is written here whether or not the file has one; the file's own is skipped in
    // the loop, so it does not come out twice.
    if (csv) out << kLedgerHeader;
    LedgerTable table(out);
    LineCursor lines(text.text());
    LedgerRecord record;
    std::string_view line;
    int status = kDone;
    while (lines.Next(line)) {
        // The cursor gives the line without its line feed, which is put back to compare it with
        // the whole header.
        if (lines.number() == 1 && std::string(line) + "\n" == kLedgerHeader) continue;
        // A line that ends in a bare line feed is read too. The chain is not checked here, so a
        // finished listing does not say the ledger is intact; that is for verify.
        std::string_view cells = line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
        std::string wrong = ParseLedgerLine(cells, record);
        if (!wrong.empty() || !lines.ended()) {
            // What IsCutShortLine is given depends on the ending: a last line without a line feed
            // goes as it stands, with its CR if that was written; one closed off with CR LF goes
            // without both; one with a bare line feed goes as empty text, since a writer closes
            // fragments with CR LF.
            std::string_view written = !lines.ended() ? line : line.ends_with('\r') ? cells : "";
            // 0 takes any number, as no count of the lines before is kept here.
            if (IsCutShortLine(written, 0))
                err << "krx-ledger: " << path << " line " << lines.number()
                    << " is incomplete: its writing was cut short; it is left out\n";
            else
                err << "krx-ledger: " << path << " line " << lines.number() << " is not a ledger line"
                    << (wrong.empty() ? ": it is incomplete" : ": " + wrong) << "; it is left out\n";
            // One unreadable line sets the status for good, but the reading goes on to the lines
            // after it.
            status = kNotIntact;
            continue;
        }
        // Tested only after the line has been read, so a faulty line is reported whatever day or
        // operator was asked for.
        if (!selection.Takes(record)) continue;
        if (csv) {
            // The cells go out as they stand in the file, not rebuilt from the record, and the CR
            // taken off above is put back.
            out << cells << "\r\n";
            continue;
        }
        table.Add(record);
    }
    if (!csv) table.Finish();
    return status;
}

}  // namespace

int RunLedgerCommand(const std::vector<std::string>& args, const std::string& default_ledger,
                     std::ostream& out, std::ostream& err) {
    if (args.empty()) return Usage(err, "say what to do: verify, list or csv");
    // Asked for anywhere, as the other programs take them.
    for (const std::string& a : args) {
        // This runs before the command and options are looked at, so "list --since --help" prints
        // the help instead of complaining about the date.
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return kDone;
        }
        if (a == "--version" || a == "-V") {
            out << "krx-ledger (KRX direct access terminal) " << kVersion << "\n";
            return kDone;
        }
    }
    const std::string& command = args[0];
    if (command != "verify" && command != "list" && command != "csv")
        return Usage(err, "\"" + command + "\" is not a command; it is verify, list or csv");
    Selection selection;
    std::optional<NotedChain> noted;
    std::string file;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool has_value = i + 1 < args.size();
        // An option of the other commands matches no branch with its name and ends at the "is not
        // an option of" message. Each branch that takes a value steps i past it, so that the value
        // is not read as the file.
        if (a == "--since" && command != "verify") {
            if (!has_value) return Usage(err, "--since needs a date as YYYY-MM-DD");
            std::string wrong = DateProblem(args[i + 1]);
            if (!wrong.empty()) return Usage(err, "--since " + args[i + 1] + ": " + wrong);
            selection.since = args[++i];
        } else if (a == "--operator" && command != "verify") {
            // Empty initials are refused because an empty string in the Selection means every
            // operator.
            if (!has_value || args[i + 1].empty())
                return Usage(err, "--operator needs the operator's initials");
            selection.operator_initials = args[++i];
        } else if (a == "--noted" && command == "verify") {
            if (has_value) noted = ParseNotedChain(args[i + 1]);
            // A missing value and one that cannot be parsed both leave noted empty and get the
            // same message.
            if (!noted)
                return Usage(err,
                             "--noted needs an event number and its chain value, as verify printed them");
            ++i;
        } else if (a.starts_with("-") && a.size() > 1) {
            return Usage(err, "\"" + a + "\" is not an option of " + command);
        } else if (file.empty()) {
            // A lone "-" comes here as well, as a file name.
            file = a;
        } else {
            return Usage(err, "one ledger at a time: \"" + a + "\" is a second file");
        }
    }
    if (file.empty()) file = default_ledger;
    if (file.empty()) {
        err << "krx-ledger: no ledger is kept here (LEDGER is empty in krx.conf); name the file to read\n";
        return kCannotTell;
    }
    if (command == "verify") return Verify(file, noted, out, err);
    return Read(file, selection, command == "csv", out, err);
}

}  // namespace krx
