#include "ledger/ledger_command.hpp"

#include <cstdio>
#include <optional>

#include "ledger/ledger_line.hpp"
#include "ledger/ledger_table.hpp"
#include "ledger/ledger_text.hpp"
#include "ledger/ledger_verify.hpp"
#include "platform/base/version.hpp"

namespace krx {
namespace {

constexpr int kDone = 0, kNotIntact = 1, kCannotTell = 2;

const char kUsage[] =
    "Usage: krx-ledger verify [--noted N:CHAIN] [FILE]\n"
    "       krx-ledger list [--since DATE] [--operator XX] [FILE]\n"
    "       krx-ledger csv [--since DATE] [--operator XX] [FILE]\n"
    "       krx-ledger --help | --version\n"
    "Checks and reads the inquiry ledger of a KRX office (LEDGER in krx.conf, by\n"
    "default LEDGER.CSV).\n"
    "  verify           check the chain and every line with the key beside the\n"
    "                   ledger (LEDGER.KEY); prints the number of events and the\n"
    "                   last chain value to note down\n"
    "  --noted N:CHAIN  also check that event N still carries the chain value noted\n"
    "                   for it earlier\n"
    "  list             print the events as a table\n"
    "  csv              write the events as CSV, for a spreadsheet\n"
    "  --since DATE     only events from this day on (YYYY-MM-DD, the office's local\n"
    "                   date)\n"
    "  --operator XX    only events of the operator with these initials\n"
    "Exit status: 0 done, the ledger intact; 1 a line was altered, removed, inserted\n"
    "or cannot be read (it is named); 2 the key or the ledger cannot be read, or the\n"
    "command is wrong.\n";

int Usage(std::ostream& err, const std::string& why) {
    err << "krx-ledger: " << why << "\n" << kUsage;
    return kCannotTell;
}

bool IsDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    // A month and a day that can be (2026-13-01 or 2026-12-00 would select nothing, or everything).
    int month = (text[5] - '0') * 10 + (text[6] - '0'), day = (text[8] - '0') * 10 + (text[9] - '0');
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

struct Selection {
    std::string since;  // YYYY-MM-DD or ""
    std::string operator_initials;
    bool Takes(const LedgerRecord& record) const {
        if (!since.empty() && record.time.compare(0, 10, since) < 0) return false;
        return operator_initials.empty() || Upper(record.event.operator_initials) == Upper(operator_initials);
    }
};

// "Events 1 to 21 before it, recorded up to 2026-12-24T10:02:00+01:00, are intact."
std::string IntactEvents(const LedgerVerdict& verdict, const std::string& where) {
    std::string time = verdict.last_time;
    if (verdict.events == 1) return "Event 1" + where + ", recorded at " + time + ", is intact.";
    return "Events 1 to " + std::to_string(verdict.events) + where + ", recorded up to " + time +
           ", are intact.";
}

int Verify(const std::string& path, const std::optional<NotedChain>& noted, std::ostream& out,
           std::ostream& err) {
    LedgerVerdict verdict = VerifyLedger(path, path, {noted});
    switch (verdict.check) {
        case LedgerCheck::CannotTell:
            err << "krx-ledger: " << verdict.problem << "\n";
            return kCannotTell;
        case LedgerCheck::Broken:
            out << verdict.problem << "\n";
            if (verdict.events > 0)
                out << IntactEvents(verdict, verdict.fault == LedgerFault::CutOff ? "" : " before it")
                    << "\n";
            if (verdict.fault == LedgerFault::NotedChain)
                out << "Its line checks with the ledger's key: it was written anew with the key after\n"
                       "the value was noted, or the value was noted wrongly.\n";
            return kNotIntact;
        case LedgerCheck::Intact:
            break;
    }
    if (verdict.events == 0) {
        out << path << " is intact: it holds no events yet.\n";
        return kDone;
    }
    std::string last = std::to_string(verdict.events);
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
    if (csv) out << kLedgerHeader;
    LedgerTable table(out);
    LineCursor lines(text.text());
    LedgerRecord record;
    std::string_view line;
    int status = kDone;
    while (lines.Next(line)) {
        if (lines.number() == 1 && std::string(line) + "\n" == kLedgerHeader) continue;
        std::string_view cells = line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
        std::string wrong = ParseLedgerLine(cells, record);
        if (!wrong.empty() || !lines.ended()) {
            err << "krx-ledger: " << path << " line " << lines.number() << " is not a ledger line"
                << (wrong.empty() ? ": it is incomplete" : ": " + wrong) << "; it is left out\n";
            status = kNotIntact;
            continue;
        }
        if (!selection.Takes(record)) continue;
        if (csv) {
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
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        out << kUsage;
        return kDone;
    }
    if (command == "--version") {
        out << "krx-ledger (KRX direct access terminal) " << kVersion << "\n";
        return kDone;
    }
    if (command != "verify" && command != "list" && command != "csv")
        return Usage(err, "\"" + command + "\" is not a command; it is verify, list or csv");
    Selection selection;
    std::optional<NotedChain> noted;
    std::string file;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool has_value = i + 1 < args.size();
        if (a == "--since" && command != "verify") {
            if (!has_value || !IsDate(args[i + 1])) return Usage(err, "--since needs a date as YYYY-MM-DD");
            selection.since = args[++i];
        } else if (a == "--operator" && command != "verify") {
            if (!has_value || args[i + 1].empty())
                return Usage(err, "--operator needs the operator's initials");
            selection.operator_initials = args[++i];
        } else if (a == "--noted" && command == "verify") {
            if (has_value) noted = ParseNotedChain(args[i + 1]);
            if (!noted)
                return Usage(err,
                             "--noted needs an event number and its chain value, as verify printed them");
            ++i;
        } else if (a.starts_with("-") && a.size() > 1) {
            return Usage(err, "\"" + a + "\" is not an option of " + command);
        } else if (file.empty()) {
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
