// krx-purge: removes what the office keeps of consumer data for longer than it needs, in the office
// folder (the working directory) and the drive folders, as the retention rules of kept_files.hpp
// count it; lists it first.
//
//   krx-purge [--older-than DAYS] [--dry-run]
//   krx-purge -h | --help | -V | --version
//
// Exit status: 0 done, 1 something could not be removed (or its removal not recorded), 2 a wrong
// option or the office in use by a running copy of the system.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/clock.hpp"
#include "platform/base/settings.hpp"
#include "platform/base/version.hpp"
#include "platform/files/office_lock.hpp"
#include "retention/log_stamps.hpp"
#include "retention/purge.hpp"
#include "retention/purge_record.hpp"
#include "retention/retention_texts.hpp"

namespace {

// As the RETAIN_DAYS setting takes them.
constexpr int kMaxDays = 3650;

void Help(FILE* out) {
    std::fprintf(out,
                 "Usage: krx-purge [--older-than DAYS] [--dry-run]\n"
                 "       krx-purge -h | --help | -V | --version\n"
                 "Removes the consumer data the office keeps for longer than it needs. In the\n"
                 "office folder (the working directory) and the drive folders it counts the\n"
                 "request-file backups (CLIENT.BAK, DECODE.BAK, SOCSEC.BAK), the kept copies\n"
                 "(CLIENT.DAT.damaged, CLIENT.DAT.save and their numbered ones), the files of the\n"
                 "printers that are files (LPTn) and the lines of the session log (LOG). It lists\n"
                 "what is older than DAYS, then removes each file whole and the old lines of the\n"
                 "session log, and records each removal in the inquiry ledger. The request files\n"
                 "themselves are named, never removed.\n"
                 "  --older-than DAYS  older than DAYS days, 0 to %d (default: RETAIN_DAYS, 730)\n"
                 "  --dry-run          list what would be removed, remove nothing\n"
                 "Exit status: 0 done, 1 something could not be removed, 2 a wrong option or the\n"
                 "office in use. See krx-purge(1).\n",
                 kMaxDays);
}

int Usage(const std::string& why) {
    std::fprintf(stderr, "krx-purge: %s\n", why.c_str());
    Help(stderr);
    return 2;
}

// A whole number of days in range, or -1.
int Days(const std::string& text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    int days = std::stoi(text);
    return days <= kMaxDays ? days : -1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace krx;
    std::vector<std::string> args(argv + 1, argv + argc);
    bool dry_run = false;
    std::string older_than;
    bool days_given = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            Help(stdout);
            return 0;
        }
        if (a == "--version" || a == "-V") {
            std::printf("krx-purge (KRX direct access terminal) %s\n", kVersion);
            return 0;
        }
        if (a == "--dry-run") {
            dry_run = true;
        } else if (a == "--older-than" || a.rfind("--older-than=", 0) == 0) {
            if (a == "--older-than" && i + 1 == args.size())
                return Usage("--older-than needs a number of days");
            older_than = a == "--older-than" ? args[++i] : a.substr(std::strlen("--older-than="));
            days_given = true;
        } else {
            return Usage("\"" + a + "\" is not an option");
        }
    }
    int given_days = days_given ? Days(older_than) : 0;
    if (days_given && given_days < 0)
        return Usage("--older-than takes a whole number of days from 0 to " + std::to_string(kMaxDays) +
                     ", not \"" + older_than + "\"");

    Settings settings = Settings::ForOffice();
    for (const auto& problem : settings.problems()) std::fprintf(stderr, "krx-purge: %s\n", problem.c_str());
    // The programs load the request files and write the printer files and the log while they run:
    // nothing is removed from under them.
    OfficeLock::Result office = OfficeLock::Take(".");
    if (office.in_use) {
        std::fprintf(stderr, "krx-purge: %s; nothing was removed\n", InUseMessage(office).c_str());
        return 2;
    }

    int days = days_given ? given_days : settings.retain_days;
    RealClock clock;
    double now = WallSeconds(clock.Wall());
    double limit = days * kSecondsPerDay;
    OfficeFolders folders(settings, ".");
    std::vector<KeptFile> old = FindOldFiles(folders, settings, now, limit);
    if (old.empty()) {
        std::printf("Nothing the retention rules cover is older than %d day%s.\n", days,
                    days == 1 ? "" : "s");
        return 0;
    }
    std::printf("Older than %d day%s:\n", days, days == 1 ? "" : "s");
    for (const KeptFile& file : old) std::printf("  %s\n", ListedLine(file).c_str());
    if (dry_run) {
        std::printf("Nothing was removed (--dry-run).\n");
        return 0;
    }
    RecordPurged record = LedgerRecorder(settings, clock, "by krx-purge");
    int status = 0;
    for (KeptFile& file : old) {
        if (!file.removable()) continue;
        std::string error = Purge(file, now, now - limit);
        if (!error.empty()) {
            std::fprintf(stderr, "krx-purge: %s\n", NotRemovedLine(file, error).c_str());
            status = 1;
            continue;
        }
        std::printf("%s\n", RemovedLine(file).c_str());
        std::string unrecorded = record(RecordOf(file));
        if (!unrecorded.empty()) {
            std::fprintf(stderr, "krx-purge: the removal from %s is not in the ledger: %s\n",
                         file.label.c_str(), unrecorded.c_str());
            status = 1;
        }
    }
    return status;
}
