// The retention rules at start-up, under the office lock: what the system keeps of consumer data
// for longer than RETAIN_DAYS is named on the start-up report, one line per file and one for the
// session log; with RETAIN = purge it is removed instead, each removal recorded, and the report
// says what was removed. A request file older than the limit is named, never removed.
#pragma once
#include <string>
#include <vector>

#include "platform/base/clock.hpp"
#include "platform/base/settings.hpp"
#include "retention/purge_record.hpp"

namespace krx {

// The lines for the start-up report; office is the office folder ("." for the working directory).
std::vector<std::string> RetainAtStart(const Settings& settings, Clock& clock, const RecordPurged& record,
                                       const std::string& office = ".");

}  // namespace krx
