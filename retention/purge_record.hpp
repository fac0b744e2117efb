// The office's record of what it disposed of: each removal is an event "purged" in the inquiry
// ledger, with the file, the bytes removed and the age of the oldest data in them, so the office
// can show when it disposed of what.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

#include "platform/base/clock.hpp"
#include "platform/base/settings.hpp"
#include "retention/kept_files.hpp"

namespace krx {

struct PurgedRecord {
    std::string file;           // as the report names it
    long long bytes = 0;        // removed
    long long oldest_days = 0;  // the age of the oldest data removed
    size_t lines = 0;           // lines taken out of the session log; 0 for a whole file
};

PurgedRecord RecordOf(const KeptFile& file);

// Records one removal; "" when it is recorded, otherwise why not, in plain words.
using RecordPurged = std::function<std::string(const PurgedRecord&)>;

// Records removals in the inquiry ledger the settings name.
RecordPurged LedgerRecorder(const Settings& settings, Clock& clock);

}  // namespace krx
