// Wall-clock deadlines for the harness's waits.
#pragma once
#include <chrono>

namespace krx::e2e {

inline double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Milliseconds left until the deadline, rounded up so a poll does not wake just before it.
inline int MsUntil(double deadline) {
    double left = deadline - Now();
    return left <= 0 ? 0 : static_cast<int>(left * 1000.0) + 1;
}

}  // namespace krx::e2e
