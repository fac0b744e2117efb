// The error of Delay on the real clock: Program::Delay as every program calls it, on a platform
// with the real clock (the screen is a headless one, so only the wait is measured), beside a plain
// clock_nanosleep of the same length, the floor the operating system gives, and a plain poll()
// with the whole wait as its time-out.
#include <poll.h>
#include <time.h>

#include <cmath>

#include "bench/figures.hpp"
#include "bench/proc_stats.hpp"
#include "commons/program.hpp"
#include "platform/screen/display.hpp"
#include "platform/screen/screen_facility.hpp"

namespace krx::bench {
namespace {

class Waiter final : public Program {
  public:
    using Program::Program;
    void Run() override {}
};

struct Wait {
    double seconds;
    int repeats;
};
const Wait kWaits[] = {{0.5, 4}, {1.4, 3}, {3.5, 2}};

// Milliseconds late.
double NanosleepError(double seconds) {
    timespec ts{static_cast<time_t>(seconds), static_cast<long>((seconds - std::floor(seconds)) * 1e9)};
    double t0 = WallNow();
    ::clock_nanosleep(CLOCK_MONOTONIC, 0, &ts, nullptr);
    return (WallNow() - t0 - seconds) * 1e3;
}

double PollError(double seconds) {
    double t0 = WallNow();
    ::poll(nullptr, 0, static_cast<int>(std::lround(seconds * 1e3)));
    return (WallNow() - t0 - seconds) * 1e3;
}

}  // namespace

std::vector<Row> DelayAccuracy() {
    RealClock clock;
    ScriptedKeyboard keys{clock};
    HeadlessDisplay display;
    ScreenFacility facility({});
    Console con{display, facility};
    Settings settings;
    FileStore files{settings, "."};
    RecordingPrinters printers;
    Platform sys{con, keys, clock, files, printers, nullptr, settings, facility};
    SharedState G;
    Waiter program(sys, G);
    clock.before_wait = [&] { con.Present(); };  // as the real programs have it

    std::vector<Row> rows;
    for (const Wait& w : kWaits) {
        std::vector<double> errors;
        double worst = 0;
        for (int i = 0; i < w.repeats; ++i) {
            double t0 = WallNow();
            program.Delay(w.seconds);
            double error = (WallNow() - t0 - w.seconds) * 1e3;
            errors.push_back(error);
            if (std::fabs(error) > std::fabs(worst)) worst = error;
        }
        double floor = NanosleepError(w.seconds);
        double poll = PollError(w.seconds);
        Row r;
        r.figure = Format("Timing: Delay(%.1f) error, real clock", w.seconds);
        r.measured = Format("%+.3f ms (worst of %d)", worst, w.repeats);
        r.reference = Format("nanosleep %+.3f, poll %+.3f ms", floor, poll);
        r.ratio = std::fabs(floor) > 1e-6 ? Format("%.1f", std::fabs(worst) / std::fabs(floor)) : "-";
        r.goal = "< 1 ms";
        r.verdict = std::fabs(worst) < 1 ? Verdict::Met : Verdict::NotMet;
        rows.push_back(r);
    }
    rows.back().note =
        "ratio: against clock_nanosleep of the same length; poll: one poll() with the whole "
        "wait as its time-out";
    return rows;
}

}  // namespace krx::bench
