/*
 * Turns a log line's time stamp into seconds since 1970. LogLineTime first matches the line
 * against a fixed shape, so that Digits can then read each field at its known place, and hands the
 * fields to WallSeconds.
 */
#include "retention/log_stamps.hpp"

#include "ledger/ledger_time.hpp"

namespace krx {
namespace {

// The number written in text[at, at + width), all digits; -1 otherwise.
int Digits(std::string_view text, size_t at, size_t width) {
    int value = 0;
    for (size_t i = at; i < at + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

double WallSeconds(const WallTime& t) {
    return static_cast<double>(EpochSeconds(t)) + t.millisecond / 1000.0;
}

std::optional<double> LogLineTime(std::string_view line) {
    // 2026-03-14T09:30:00.000+01:00
    constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd.ddd+dd:dd";
    // Right after the 29 characters of the stamp the line must end or have a blank.
    if (line.size() < kShape.size() || (line.size() > kShape.size() && line[kShape.size()] != ' '))
        return std::nullopt;
    for (size_t i = 0; i < kShape.size(); ++i) {
        char want = kShape[i];
        char c = line[i];
        bool fits = want == 'd' ? c >= '0' && c <= '9' : want == '+' ? c == '+' || c == '-' : c == want;
        if (!fits) return std::nullopt;
    }
    WallTime t;
    t.year = Digits(line, 0, 4);
    t.month = Digits(line, 5, 2);
    t.day = Digits(line, 8, 2);
    t.hour = Digits(line, 11, 2);
    t.minute = Digits(line, 14, 2);
    t.second = Digits(line, 17, 2);
    t.millisecond = Digits(line, 20, 3);
    int offset_hours = Digits(line, 24, 2);
    int offset_minutes = Digits(line, 27, 2);
    // Second 60 leaves room for a leap second; the day is held to 31 whatever the month.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 ||
        t.second > 60 || offset_hours > 23 || offset_minutes > 59)
        return std::nullopt;
    // An offset of -05:30 gives (5 * 60 + 30) * -1 = -330.
    t.utc_offset_minutes = (offset_hours * 60 + offset_minutes) * (line[23] == '-' ? -1 : 1);
    return WallSeconds(t);
}

}  // namespace krx
