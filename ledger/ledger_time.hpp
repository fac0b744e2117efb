// The time of a ledger event: the office's local date and time to the second with its offset from
// UTC, ISO 8601 ("2026-12-24T10:02:00+01:00"), and back to a moment that can be compared.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/clock.hpp"

namespace krx {

std::string LedgerTime(const WallTime& time);

// The days of a month (1 to 12) of a year of the Gregorian calendar: 28 to 31.
int DaysInMonth(int year, int month);

// Seconds since 1970-01-01 UTC.
long long EpochSeconds(const WallTime& time);
// The same for a time as LedgerTime writes it; nothing for any other text.
std::optional<long long> ParseLedgerTime(std::string_view text);

}  // namespace krx
