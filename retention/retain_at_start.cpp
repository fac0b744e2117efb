#include "retention/retain_at_start.hpp"

#include "retention/log_stamps.hpp"
#include "retention/purge.hpp"
#include "retention/retention_texts.hpp"

namespace krx {

// Finds the files past the limit and gives back report lines in the order found, removing and
// recording on the way if the settings ask for it. A failed removal or a failed record becomes a
// line of its own and does not stop the loop.
std::vector<std::string> RetainAtStart(const Settings& settings, Clock& clock, const RecordPurged& record,
                                       const std::string& office) {
    double now = WallSeconds(clock.Wall());
    double limit = settings.retain_days * kSecondsPerDay;
    OfficeFolders folders(settings, office);
    std::vector<std::string> lines;
    for (KeptFile& file : FindOldFiles(folders, settings, now, limit)) {
        if (!settings.PurgesAtStart() || !file.removable()) {
            lines.push_back(OldFileLine(file, settings.retain_days));
            continue;
        }
        std::string error = Purge(file, now, now - limit);
        // Worded after Purge, since the log's line count may have changed there.
        lines.push_back(PurgedLine(file, error, settings.retain_days));
        // What was not removed must not reach the ledger.
        if (!error.empty()) continue;
        std::string unrecorded = record(RecordOf(file));
        if (!unrecorded.empty())
            lines.push_back("The removal from " + file.label + " is not in the ledger: " + unrecorded);
    }
    return lines;
}

}  // namespace krx
