/*
 * Writes a local time with its UTC offset as 25 characters and turns such text back into seconds
 * since 1970. ParseLedgerTime checks shape, digits and ranges in that order, then leaves the sum
 * to EpochSeconds, so times with different offsets can be compared.
 */
#include "ledger/ledger_time.hpp"

#include <cstdio>
#include <cstdlib>

namespace krx {
namespace {

// Days from 1970-01-01 to the date (proleptic Gregorian calendar).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last; January and February belong to
    // the year before.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Months run from March = 0 to February = 11, and the formula gives the days before each: 0,
    // 31, 61 and so on.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1970-01-01 becomes year 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 -
    // 719468 is 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The caller makes sure that the range lies within text; ParseLedgerTime does so by checking the
// size first.
bool Digits(std::string_view text, size_t from, size_t count, int& value) {
    value = 0;
    for (size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // A month outside 1 to 12 would index past the table, so ParseLedgerTime tests the month
    // before it calls this.
    return month == 2 && leap ? 29 : kDays[month - 1];
}

std::string LedgerTime(const WallTime& t) {
    // The sign is written apart from the size, so -30 minutes gives -00:30 rather than losing its
    // sign in a zero hour.
    int offset = std::abs(t.utc_offset_minutes);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.utc_offset_minutes < 0 ? '-' : '+', offset / 60, offset % 60);
    return text;
}

long long EpochSeconds(const WallTime& t) {
    long long days = DaysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
    // Local time is ahead of UTC by the offset, so it is taken off: 10:02 at +01:00 is 09:02 UTC.
    return days * 86400 + t.hour * 3600 + t.minute * 60 + t.second - t.utc_offset_minutes * 60LL;
}

std::optional<long long> ParseLedgerTime(std::string_view s) {
    // 2026-12-24T10:02:00+01:00
    if (s.size() != 25 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' ||
        (s[19] != '+' && s[19] != '-') || s[22] != ':')
        return std::nullopt;
    WallTime t;
    int offset_hours = 0, offset_minutes = 0;
    if (!Digits(s, 0, 4, t.year) || !Digits(s, 5, 2, t.month) || !Digits(s, 8, 2, t.day) ||
        !Digits(s, 11, 2, t.hour) || !Digits(s, 14, 2, t.minute) || !Digits(s, 17, 2, t.second) ||
        !Digits(s, 20, 2, offset_hours) || !Digits(s, 23, 2, offset_minutes))
        return std::nullopt;
    // Second 60 is let through for a leap second and counts as the same moment as second 0 of the
    // next minute.
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 ||
        t.minute > 59 || t.second > 60 || offset_hours > 23 || offset_minutes > 59)
        return std::nullopt;
    t.utc_offset_minutes = (s[19] == '-' ? -1 : 1) * (offset_hours * 60 + offset_minutes);
    return EpochSeconds(t);
}

}  // namespace krx
