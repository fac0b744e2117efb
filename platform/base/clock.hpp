// Time for the programs: elapsed seconds, the time of day, and waits that sleep until a deadline or
// until something to read arrives (a key, serial data). The real clock sleeps in poll(); the virtual
// clock used by tests jumps straight to the deadline or to the next scheduled event.
#pragma once
#include <functional>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <vector>

namespace krx {

inline constexpr double kForever = std::numeric_limits<double>::infinity();

// Something a wait can wake up for.
class EventSource {
  public:
    virtual ~EventSource() = default;
    // Input is waiting now.
    virtual bool Ready() = 0;
    // Real back ends: a descriptor to poll for input, or -1.
    virtual int PollFd() const { return -1; }
    // Virtual back ends: the clock time at which input will be waiting, kForever when none is due.
    virtual double NextReadyTime() const { return kForever; }
    // The program is about to sleep until this source has input (virtual clock only).
    virtual void Awaited() {}
};

// A moment as the office's wall clock shows it, for logs: the local date and time to the
// millisecond, and how far local time is ahead of UTC.
struct WallTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int utc_offset_minutes = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    // Seconds since the clock started, with fractions; never goes back.
    virtual double Now() = 0;
    // Seconds since midnight, with fractions.
    virtual double TimeOfDay() = 0;
    virtual WallTime Wall() = 0;
    // Sleeps until Now() >= deadline or one of the sources is Ready(), whichever comes first; the
    // real clock also wakes when the process is asked to end (process_ending.hpp).
    virtual void WaitUntil(double deadline, const std::vector<EventSource*>& wake) = 0;

    void Sleep(double seconds) { WaitUntil(Now() + seconds, {}); }

    // Called before every sleep, so the screen is drawn before the program waits.
    std::function<void()> before_wait;
};

class RealClock final : public Clock {
  public:
    RealClock();
    ~RealClock() override;
    double Now() override;
    double TimeOfDay() override;
    WallTime Wall() override;
    void WaitUntil(double deadline, const std::vector<EventSource*>& wake) override;

  private:
    double m_origin;
    // A timer set to the absolute deadline of a wait: a poll() time-out runs late by about 0.1 % of
    // its length, the timer wakes within a fraction of a millisecond.
    int m_timer = -1;
};

// Thrown by the virtual clock when a program would wait for ever: nothing is scheduled any more
// (the test's keys have all been read). Tests treat it as the end of the run.
struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("the test script has ended: the program waits for ever") {}
};

// Its wall clock is UTC on a fixed day (SetDate), the day turning at midnight.
class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(double time_of_day_at_start = 9 * 3600.0) : m_tod0(time_of_day_at_start) {}
    double Now() override { return m_now; }
    double TimeOfDay() override;
    WallTime Wall() override;
    void SetDate(int year, int month, int day);
    void WaitUntil(double deadline, const std::vector<EventSource*>& wake) override;
    void Advance(double seconds) { m_now += seconds; }
    // Number of sleeps so far: a wait that polls in a loop shows as a large count.
    long waits() const { return m_waits; }

  private:
    double m_now = 0;
    double m_tod0;
    long m_waits = 0;
    // The start day, in days since 1970-01-01.
    long m_day0 = 20458;  // 2026-01-05
};

}  // namespace krx
