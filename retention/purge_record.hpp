// The office's record of what it disposed of: each removal is an event "purged" in the inquiry
// ledger, with the file, the bytes removed and the age of the oldest data in them, so the office
// can show when it disposed of what:
//
//   17,2026-12-24T02:30:01+01:00,purged,,,printer,LPT1.TXT,"5120 bytes, oldest 812 days, by krx-purge",...
//   18,2026-12-24T02:30:01+01:00,purged,,,log,session.log,"3 lines, 200 bytes, oldest 760 days, at
//   start-up",...
//
// The kind is the kind of file (backup, damaged, saved, printer, log), the subject the file as the
// report names it; no operator or member number belongs to a removal.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "ledger/ledger_line.hpp"
#include "platform/base/clock.hpp"
#include "platform/base/settings.hpp"
#include "retention/kept_files.hpp"

namespace krx {

struct PurgedRecord {
    std::string kind;           // backup, damaged, saved, printer, log
    std::string file;           // as the report names it
    long long bytes = 0;        // removed
    long long oldest_days = 0;  // the age of the oldest data removed
    size_t lines = 0;           // lines taken out of the session log; 0 for a whole file
};

PurgedRecord RecordOf(const KeptFile& file);

// Records one removal; "" when it is recorded, otherwise why not, in plain words.
using RecordPurged = std::function<std::string(const PurgedRecord&)>;

// Records removals in the inquiry ledger the settings name (none when LEDGER is empty); how ends
// the event's detail ("by krx-purge", "at start-up").
RecordPurged LedgerRecorder(const Settings& settings, Clock& clock, const std::string& how);

// The event a removal is recorded as.
LedgerEvent PurgedEvent(const PurgedRecord& record, const std::string& how);

}  // namespace krx
