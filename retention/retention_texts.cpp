/*
 * Builds the sentences shown about old files from the KeptFile's label, kind, age and counts,
 * changing nothing. The start-up report uses OldFileLine and PurgedLine, the command the other
 * three. They share the helpers for counts, ages and contents, so that both describe a file alike.
 * In most of them the session log has its own wording, because lines are taken out of it while
 * other files go whole.
 */
#include "retention/retention_texts.hpp"

#include <cmath>

namespace krx {
namespace {

// Adds a plain s for anything but one: "1 day", "0 days", "2 days".
std::string Counted(long long n, const std::string& one) {
    return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

std::string Days(double age) { return Counted(AgeInDays(age), "day"); }

std::string WhatItHolds(KeptKind kind) {
    switch (kind) {
        case KeptKind::RequestFile:
            return "requests being worked on";
        case KeptKind::Backup:
            return "earlier requests";
        case KeptKind::Damaged:
            return "damaged requests";
        case KeptKind::Saved:
            return "saved requests";
        case KeptKind::Printer:
            return "printed reports";
        case KeptKind::SessionLog:
            return "call records";
    }
    // Reached for a value outside the listed kinds; the switch has no default.
    return "consumer data";
}

const char* const kOutside = "outside the office and drive folders";

}  // namespace

long long AgeInDays(double seconds) {
    // Part days are dropped, so 172799 seconds, one short of two days, gives 1. An age of zero or
    // below, as from a time stamp in the future, gives 0.
    return seconds <= 0 ? 0 : static_cast<long long>(std::floor(seconds / 86400.0));
}

std::string OldFileLine(const KeptFile& file, int limit_days) {
    // Request files leave here, before the endings that say what krx-purge does with a file.
    if (file.kind == KeptKind::RequestFile)
        return file.label + " was last changed " + Days(file.age) + " ago";
    std::string holds = file.label + " holds " + WhatItHolds(file.kind) + " up to " + Days(file.age) + " old";
    // Tested before the log's case, so a log outside the folders is not promised a removal.
    if (file.outside()) return holds + "; it is " + kOutside + ", so krx-purge leaves it alone";
    if (file.kind == KeptKind::SessionLog)
        return holds + "; krx-purge removes those older than " + Counted(limit_days, "day");
    return holds + "; krx-purge removes them";
}

std::string PurgedLine(const KeptFile& file, const std::string& error, int limit_days) {
    // What cannot be removed gets the plain report line, and the error is not looked at.
    if (!file.removable()) return OldFileLine(file, limit_days);
    if (file.kind == KeptKind::SessionLog) {
        std::string lines = "the lines older than " + Counted(limit_days, "day");
        // On failure the line names the limit and no count, as the removal did not take place.
        if (!error.empty()) return file.label + ": " + lines + " could not be removed: " + error;
        // The count is the one Purge left in the file, so this must be worded after the removal.
        return file.label + ": " + Counted(static_cast<long long>(file.old_lines), "line") + " older than " +
               Counted(limit_days, "day") + (file.old_lines == 1 ? " was" : " were") + " removed";
    }
    std::string which = file.label + " (" + WhatItHolds(file.kind) + " up to " + Days(file.age) + " old)";
    return error.empty() ? which + " was removed" : which + " could not be removed: " + error;
}

std::string ListedLine(const KeptFile& file) {
    // For the session log these are the bytes counted with its old lines, not the size of the
    // whole log.
    std::string bytes = Counted(file.bytes, "byte");
    if (file.kind == KeptKind::RequestFile)
        return file.label + ": the request file itself, last changed " + Days(file.age) +
               " ago; never removed";
    if (file.kind == KeptKind::SessionLog) {
        std::string lines = file.label + ": " + Counted(static_cast<long long>(file.old_lines), "line") +
                            " of call records up to " + Days(file.age) + " old, " + bytes;
        // The list names files outside the folders too, with a note that they stay.
        return file.outside() ? lines + "; " + kOutside + ", left alone" : lines;
    }
    std::string listed =
        file.label + ": " + WhatItHolds(file.kind) + ", " + Days(file.age) + " old, " + bytes;
    return file.outside() ? listed + "; " + kOutside + ", left alone" : listed;
}

std::string RemovedLine(const KeptFile& file) {
    // Read after Purge, so for the log it gives the bytes of the lines taken out in the rewrite.
    std::string bytes = " (" + Counted(file.bytes, "byte") + ").";
    if (file.kind == KeptKind::SessionLog)
        return "Removed " + Counted(static_cast<long long>(file.old_lines), "line") + " from " + file.label +
               bytes;
    return "Removed " + file.label + bytes;
}

std::string NotRemovedLine(const KeptFile& file, const std::string& error) {
    // The log itself remains in use, so the message speaks of its old lines and not of the file.
    if (file.kind == KeptKind::SessionLog)
        return "The old lines of " + file.label + " could not be removed: " + error;
    return file.label + " could not be removed: " + error;
}

}  // namespace krx
