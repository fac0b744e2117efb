// Moments as seconds since 1970-01-01 UTC, so that ages can be told by subtraction: the office's
// wall clock (its offset from UTC applied) and the time stamp that begins each line of the session
// log ("2026-03-14T09:30:00.000+01:00 note     call started: ...").
#pragma once
#include <optional>
#include <string_view>

#include "platform/base/clock.hpp"

namespace krx {

inline constexpr double kSecondsPerDay = 86400.0;

// Seconds since 1970-01-01 UTC, with the milliseconds.
double WallSeconds(const WallTime& time);

// The moment a session log line was written; nothing when the line does not begin with a time
// stamp of the log's own form (a line someone added by hand, a torn last line).
std::optional<double> LogLineTime(std::string_view line);

}  // namespace krx
