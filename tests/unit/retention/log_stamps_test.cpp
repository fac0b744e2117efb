// The ages of session log lines come from their own time stamps, whatever offset from UTC the
// office's clock had when each was written; a line without a stamp of the log's form has no age.
#include "retention/log_stamps.hpp"

#include <gtest/gtest.h>

#include <ctime>

namespace krx::test {
namespace {

double Utc(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return static_cast<double>(::timegm(&t));
}

TEST(LogStamps, LineTimesWithTheirOffsets) {
    struct Case {
        const char* line;
        std::optional<double> when;
    } cases[] = {
        {"2026-03-14T09:30:00.250+01:00 note     call started", Utc(2026, 3, 14, 8, 30) + 0.25},
        {"2024-02-29T23:59:00.000-05:30 sent     AT Z{C/R}", Utc(2024, 3, 1, 5, 29)},
        {"1999-12-31T00:00:00.000+00:00", Utc(1999, 12, 31, 0, 0)},
        {"2026-03-14T09:30:00.000+01:00note", std::nullopt},
        {"2026-13-14T09:30:00.000+01:00 note", std::nullopt},
        {"2026-03-14 09:30:00.000+01:00 note", std::nullopt},
        {"2026-03-14T09:30:00+01:00 note     no milliseconds", std::nullopt},
        {"2026-03-14T09:30:00.000Z note", std::nullopt},
        {"a line added by hand", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(LogLineTime(c.line), c.when) << c.line;
}

TEST(LogStamps, TheWallClockAsSeconds) {
    WallTime t{2026, 1, 5, 9, 0, 1, 500, 60};
    EXPECT_EQ(WallSeconds(t), Utc(2026, 1, 5, 8, 0) + 1.5);
    VirtualClock clock;
    clock.SetDate(2027, 7, 1);
    EXPECT_EQ(WallSeconds(clock.Wall()), Utc(2027, 7, 1, 9, 0));
}

}  // namespace
}  // namespace krx::test
