// Disposing of what FindOldFiles found. A file is removed whole: unlinked, which is what removing
// means on journaling file systems and flash storage (overwriting it first would reach neither the
// journal nor the blocks the flash has moved aside). The session log is rewritten without its old
// lines, atomically: a new file beside it, put on the disk and renamed over it, so a power cut
// leaves either the old log or the new one. Every step works by name inside the folder the file
// was found in and never follows a link; a file that changed since it was found is left alone.
#pragma once
#include <string>

#include "retention/kept_files.hpp"

namespace krx {

// Removes the file (or the log's lines older than `cutoff`, seconds since 1970). "" when done,
// otherwise the reason in plain words. For the log, `file` is brought up to what was removed.
std::string Purge(KeptFile& file, double now, double cutoff);

}  // namespace krx
