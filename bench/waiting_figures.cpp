// CPU while waiting: krx0 idle at the menu, and the access program in READCOM's 40-second wait for
// CONNECT from a simulated modem that never answers, each over the same window as a busy-wait loop
// running beside it.
#include "bench/figures.hpp"
#include "bench/office.hpp"
#include "bench/proc_stats.hpp"

namespace krx::bench {
namespace {

constexpr double kWindow = 10;

// Lets the program wait kWindow seconds (reading whatever it draws meanwhile) and returns its cost
// and that of a busy loop over the same window.
std::pair<WaitCost, WaitCost> MeasureWait(e2e::PtyProgram& p) {
    auto from = SampleProcess(p.pid());
    BusyLoop busy(kWindow);
    p.WaitFor([] { return false; }, kWindow);
    auto to = SampleProcess(p.pid());
    WaitCost loop = busy.Finish();
    if (!from || !to) throw std::runtime_error("the program ended during the wait");
    return {CostBetween(*from, *to), loop};
}

// max_wakeups < 0: wake-ups are shown but not held against a goal.
Row WaitRow(const std::string& figure, const WaitCost& program, const WaitCost& loop,
            double max_wakeups = -1) {
    Row r;
    r.figure = figure;
    r.measured = Format("%.6f CPU s/s, %.1f wake-ups/s", program.cpu_per_second, program.switches_per_second);
    r.reference = Format("busy loop %.3f CPU s/s", loop.cpu_per_second);
    r.ratio = loop.cpu_per_second > 0 ? Format("%.6f", program.cpu_per_second / loop.cpu_per_second) : "-";
    r.goal = "< 0.01 CPU s/s";
    bool met = program.cpu_per_second < 0.01;
    if (max_wakeups >= 0) {
        r.goal += Format(", <= %.0f wake-up/s", max_wakeups);
        met = met && program.switches_per_second <= max_wakeups;
    }
    r.verdict = met ? Verdict::Met : Verdict::NotMet;
    return r;
}

Row MenuWait() {
    e2e::WorkDir work;
    SetUpOffice(work);
    auto p = StartAtMenu(work);
    p->WaitForQuiet(0.3);
    auto [program, loop] = MeasureWait(*p);
    Row r = WaitRow("Idle CPU: krx0 at the menu", program, loop, 1);
    r.note = Format("over %.0f s; wake-ups are voluntary context switches", kWindow);
    return r;
}

Row ReadcomWait() {
    const char* figure = "Idle CPU: krx4 in READCOM (dial, no answer)";
    e2e::WorkDir work;
    OfficeSetup setup;
    setup.sim_options = "--connect-delay 600";  // the modem dials and never connects
    SetUpOffice(work, setup);
    auto p = StartAtMenu(work);
    p->Type("8");  // direct terminal: nothing to load, the modem check and the dialling as for any call
    Expect(*p, p->WaitForTextAnywhere("Security Code"), "the access form");
    p->Type("4321\rAB\r\r\r");
    if (!p->WaitForTextAnywhere("Dialing Credit Bureau", 40))
        return NotMeasured(figure, "< 0.01 CPU s/s",
                           "the call did not reach the dialling; the screen:\n" + p->Dump());
    // The dial command's echo comes back within the first second; then the line is silent.
    p->WaitFor([] { return false; }, 2);
    auto [program, loop] = MeasureWait(*p);
    if (p->Dump().find("Dialing Credit Bureau") == std::string::npos)
        return NotMeasured(figure, "< 0.01 CPU s/s", "the dial wait ended before the window did");
    Row r = WaitRow(figure, program, loop);
    r.note =
        Format("%.0f s of READCOM's 40 s wait for CONNECT, starting 2 s after the dial command", kWindow);
    return r;
}

}  // namespace

std::vector<Row> WaitingCpu() { return {MenuWait(), ReadcomWait()}; }

}  // namespace krx::bench
