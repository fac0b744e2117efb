// Waits of the network ports (tcp:, tls:): real waits on a real connection, whatever clock the
// program runs on, so they are measured on the steady clock and slept in poll().
#pragma once
#include <chrono>
#include <cmath>

namespace krx {

inline double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A time-out for poll(): whole milliseconds, rounded up, never negative.
inline int PollMillis(double seconds) {
    return seconds <= 0 ? 0 : static_cast<int>(std::ceil(seconds * 1000.0));
}

}  // namespace krx
