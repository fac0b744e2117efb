// A whole CREDIT call on the real clock against the built-in simulator of the demo setup, and the
// same call on the virtual clock. The virtual clock moves only while the program waits, so the
// twin's duration is the sum of every wait the call must make: the Delays, the simulator's answer
// delays and the line's pace. What the real call takes beyond it is the call's overhead. The peak
// memory of the process comes from the same real call.
#include <sstream>

#include "bench/figures.hpp"
#include "bench/office.hpp"
#include "bench/proc_stats.hpp"
#include "drive/headless.hpp"
#include "sim/config.hpp"

namespace krx::bench {
namespace {

constexpr double kCallLimit = 150;  // seconds; a whole call against the simulator takes about 45
const char* const kFormKeys = "4321\rAB";
const char* const kOverheadFigure = "Call overhead: CREDIT call, demo simulator";
const char* const kMemoryFigure = "Peak memory through a whole call";

struct Call {
    bool ended = false;  // back at the main menu
    double seconds = 0;  // from the Enter that ends the access form to the drawn menu
    double menu_mb = 0, peak_mb = 0;
    std::vector<std::string> writes;  // what the program wrote on the line, in order
    bool sent_request = false;        // an inquiry went out
    bool printed_reply = false;       // and something of a reply reached the printer
    std::string screen;
};

std::vector<std::string> WritesInLog(const std::string& log) {
    std::vector<std::string> writes;
    std::istringstream in(log);
    std::string line;
    const std::string mark = "to modem    ";
    while (std::getline(in, line)) {
        size_t at = line.find(mark);
        if (at != std::string::npos) writes.push_back(line.substr(at + mark.size()));
    }
    return writes;
}

bool HasRequest(const std::vector<std::string>& writes) {
    for (const auto& w : writes)
        if (w.rfind("NM-", 0) == 0 || w.rfind("NJ-", 0) == 0) return true;
    return false;
}

Call RealCall() {
    e2e::WorkDir work;
    OfficeSetup setup;
    setup.sim_options = "--log " + work.Path("line.log");
    SetUpOffice(work, setup);
    auto p = StartAtMenu(work);
    Call call;
    call.menu_mb = PeakResidentMB(p->pid()).value_or(0);
    p->Type("4");
    Expect(*p, p->WaitForTextAnywhere("Security Code"), "the access form");
    p->Type(kFormKeys);
    p->WaitForQuiet(0.2);
    double t0 = WallNow();
    p->Type("\r");
    call.ended = p->WaitFor([&] { return MenuShown(*p); }, kCallLimit);
    call.seconds = WallNow() - t0;
    call.peak_mb = PeakResidentMB(p->pid()).value_or(0);
    call.screen = p->Dump();
    call.writes = WritesInLog(work.Read("line.log").value_or(""));
    call.sent_request = HasRequest(call.writes);
    call.printed_reply = work.Read("LPT1.TXT").value_or("").size() > 3;  // more than the test line
    if (call.ended) {
        p->F(9);
        p->WaitExit(5);
    }
    return call;
}

// The same call on the virtual clock: its duration is the sum of the waits.
Call VirtualCall() {
    test::Headless h;
    h.WriteFile("DEFAULT.DAT", DefaultsText({}));
    h.WriteFile("CLIENT.DAT", OneInquiry());
    sim::Simulator& sim = h.UseSimulator(sim::Config{});
    std::string keys = std::string(" 4") + kFormKeys + "\r";
    h.keys.Type(keys);
    size_t read = 0;
    double start = -1;
    h.keys.on_key = [&](const std::string&) {
        if (++read == keys.size()) start = h.clock.Now();
    };
    test::RunResult run = h.Run(ProgramId::KRX0, "CREDIT");
    Call call;
    call.ended = !run.ended && run.last == ProgramId::KRX0 && start >= 0 && run.started.size() >= 3;
    call.seconds = h.clock.Now() - start;
    for (const auto& c : sim.transcript().Of(sim::Flow::ToModem))
        call.writes.push_back(sim::Readable(c.bytes));
    call.sent_request = HasRequest(call.writes);
    return call;
}

}  // namespace

std::vector<Row> WholeCall() {
    Call real = RealCall();
    Call twin = VirtualCall();
    if (!real.ended)
        return {NotMeasured(
                    kOverheadFigure, "< 1 % of the call",
                    Format("the call did not return to the menu within %.0f s; the screen:\n", kCallLimit) +
                        real.screen),
                NotMeasured(kMemoryFigure, "< 8 MB", "no whole call (above)")};
    if (!twin.ended)
        return {NotMeasured(kOverheadFigure, "< 1 % of the call",
                            "the same call on the virtual clock did not end at the menu"),
                NotMeasured(kMemoryFigure, "< 8 MB", "no whole call (above)")};
    double overhead = real.seconds - twin.seconds;
    double share = overhead / real.seconds * 100;
    std::string partial = Format(
        "the call so far: %.3f s on the real clock, %.3f s of waits, overhead %.1f ms "
        "(%.2f %%), peak %.1f MB",
        real.seconds, twin.seconds, overhead * 1e3, share, real.peak_mb);
    if (!real.sent_request || !real.printed_reply) {
        std::string why = !real.sent_request
                              ? "the access program sends no request yet (it hangs up after the log-in)"
                              : "no reply reached the printer";
        return {NotMeasured(kOverheadFigure, "< 1 % of the call", why + "; " + partial),
                NotMeasured(kMemoryFigure, "< 8 MB", why + "; " + partial)};
    }

    Row r;
    r.figure = kOverheadFigure;
    r.measured = Format("%.1f ms of %.2f s", overhead * 1e3, real.seconds);
    r.reference = Format("sum of waits %.3f s", twin.seconds);
    r.ratio = Format("%.3f %%", share);
    r.goal = "< 1 % of the call";
    r.verdict = share < 1 ? Verdict::Met : Verdict::NotMet;
    r.note =
        "the sum of the waits is the same call on the virtual clock, which moves only while the "
        "program waits";
    if (real.writes != twin.writes)
        r.note +=
            Format("; the two calls differ on the line (%zu writes on the real clock, %zu on the virtual)",
                   real.writes.size(), twin.writes.size());
    Row m;
    m.figure = kMemoryFigure;
    m.measured = Format("%.1f MB", real.peak_mb);
    m.reference = Format("at the menu before %.1f MB", real.menu_mb);
    m.ratio = real.menu_mb > 0 ? Format("%.2f", real.peak_mb / real.menu_mb) : "-";
    m.goal = "< 8 MB";
    m.verdict = real.peak_mb < 8 ? Verdict::Met : Verdict::NotMet;
    m.note = "maximum resident set size (VmHWM) of the one process that runs krx0 and then krx4";
    return {r, m};
}

}  // namespace krx::bench
