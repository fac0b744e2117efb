/*
 * Supplies elapsed time, wall time and waits, either from the system's clocks or from a counter
 * that moves only when told. RealClock counts from an origin taken at construction, and its wait
 * is a loop: run before_wait, test the sources, a pending ending and the deadline, then sleep in
 * poll and test again. VirtualClock works out its time of day and date from m_day0, m_tod0 and
 * m_now, and its wait moves m_now forward in one step.
 */
#include "platform/base/clock.hpp"

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/base/process_ending.hpp"

namespace krx {
namespace {

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Twenty days are 1,728,000,000 ms, which fits poll's int; 25 days would not.
constexpr double kLongestPoll = 20.0 * 86400.0;

bool AnyReady(const std::vector<EventSource*>& wake) {
    for (auto* s : wake)
        if (s && s->Ready()) return true;
    return false;
}

}  // namespace

RealClock::RealClock() : m_origin(SteadySeconds()) {
    m_timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC | TFD_NONBLOCK);
}

RealClock::~RealClock() {
    if (m_timer >= 0) ::close(m_timer);
}

double RealClock::Now() { return SteadySeconds() - m_origin; }

double RealClock::TimeOfDay() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    double frac = duration<double>(now.time_since_epoch()).count();
    // Zone offsets are whole seconds, so the fraction of the UTC second is also that of the local
    // one.
    frac -= std::floor(frac);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + frac;
}

WallTime RealClock::Wall() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(now.tv_nsec / 1000000),
            static_cast<int>(local.tm_gmtoff / 60)};
}

void RealClock::WaitUntil(double deadline, const std::vector<EventSource*>& wake) {
    for (;;) {
        if (before_wait) before_wait();
        if (AnyReady(wake)) return;
        if (PendingEnding()) return;  // the key wait acts on it
        double left = deadline - Now();
        if (left <= 0) return;
        std::vector<pollfd> fds;
        for (auto* s : wake)
            if (s && s->PollFd() >= 0) fds.push_back({s->PollFd(), POLLIN, 0});
        // A wait longer than poll can be told in one go (some three weeks in milliseconds) is taken in parts.
        int ms = std::isinf(left) ? -1 : static_cast<int>(std::ceil(std::min(left, kLongestPoll) * 1000.0));
        if (m_timer >= 0 && !std::isinf(left)) {
            // steady_clock is CLOCK_MONOTONIC, so the deadline converts directly.
            double at = m_origin + std::min(deadline, Now() + kLongestPoll);
            itimerspec spec{};
            spec.it_value.tv_sec = static_cast<time_t>(at);
            spec.it_value.tv_nsec = static_cast<long>((at - std::floor(at)) * 1e9);
            // Once the timer is armed, poll needs no time-out; if arming fails, the rounded-up ms
            // still ends the wait.
            if (::timerfd_settime(m_timer, TFD_TIMER_ABSTIME, &spec, nullptr) == 0) {
                fds.push_back({m_timer, POLLIN, 0});
                ms = -1;
            }
        }
        int n = ::poll(fds.data(), fds.size(), ms);
        // A signal gives EINTR and leads round the loop again, where PendingEnding is looked at.
        if (n < 0 && errno != EINTR) return;
        if (n > 0) {
            for (auto& p : fds) {
                if (p.fd == m_timer) {
                    uint64_t expirations;
                    // Only emptied, so it does not stay readable: how many expired does not matter.
                    if ((p.revents & POLLIN) && ::read(m_timer, &expirations, sizeof expirations) < 0) {
                    }
                    continue;
                }
                // A hung-up descriptor may never become Ready, and poll would return at once on
                // every pass.
                if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return;  // let the caller see the fault
            }
        }
    }
}

double VirtualClock::TimeOfDay() { return std::fmod(m_tod0 + m_now, 86400.0); }

void VirtualClock::SetDate(int year, int month, int day) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    // The day on which m_now was 0, so time already elapsed still counts on top of it.
    m_day0 = static_cast<long>(::timegm(&date) / 86400);
}

WallTime VirtualClock::Wall() {
    // Rounded to whole milliseconds before the split, so 1.9996 s carries over to 2 s and 0 ms.
    long long millis = std::llround((static_cast<double>(m_day0) * 86400.0 + m_tod0 + m_now) * 1000.0);
    auto t = static_cast<std::time_t>(millis / 1000);
    std::tm utc{};
    gmtime_r(&t, &utc);
    return {utc.tm_year + 1900,
            utc.tm_mon + 1,
            utc.tm_mday,
            utc.tm_hour,
            utc.tm_min,
            utc.tm_sec,
            static_cast<int>(millis % 1000),
            0};
}

void VirtualClock::WaitUntil(double deadline, const std::vector<EventSource*>& wake) {
    ++m_waits;
    if (before_wait) before_wait();
    // Told before the readiness test, so a source can still respond to being awaited.
    for (auto* s : wake)
        if (s) s->Awaited();
    if (AnyReady(wake)) return;
    double next = deadline;
    for (auto* s : wake)
        if (s) next = std::min(next, s->NextReadyTime());
    if (std::isinf(next)) throw ScriptEnded();
    // At 10 with a deadline of 15 and input due at 12, the clock moves to 12; a deadline already
    // past leaves it still.
    if (next > m_now) m_now = next;
}

}  // namespace krx
