// What the start-up report and krx-purge say of each file the retention rules found, in words.
#pragma once
#include <string>

#include "retention/kept_files.hpp"

namespace krx {

// Whole days of an age in seconds.
long long AgeInDays(double seconds);

// The start-up report under RETAIN = report:
//   "LPT1.TXT holds printed reports up to 812 days old; krx-purge removes them"
//   "CLIENT.DAT was last changed 900 days ago"
std::string OldFileLine(const KeptFile& file, int limit_days);

// The start-up report under RETAIN = purge, once the file was removed (error "") or was not.
//   "CLIENT.BAK (earlier requests up to 900 days old) was removed"
std::string PurgedLine(const KeptFile& file, const std::string& error, int limit_days);

// krx-purge's list of what it found: "CLIENT.BAK: earlier requests, 900 days old, 1234 bytes".
std::string ListedLine(const KeptFile& file);

// krx-purge once a file is disposed of: "Removed CLIENT.BAK (1234 bytes)."
std::string RemovedLine(const KeptFile& file);

// krx-purge when it is not: "CLIENT.BAK could not be removed: Permission denied".
std::string NotRemovedLine(const KeptFile& file, const std::string& error);

}  // namespace krx
