// Terminal mode throughput: an 8 MB bureau stream written with cat into one side of a fresh socat
// pseudo-terminal pair, shown by the program on the other side, timed until the stream's last line
// appears on the screen. The program runs terminal mode as it starts, with printing on (every line
// to the screen and to LPT1, a file), and once more with printing switched off by F1. picocom shows
// the same stream the same way (on the same 25 x 80 emulator) as the reference, in the same run.
// Wall time and CPU (the displaying program's own, from just before the stream starts to the
// marker) are each held against half of picocom's. The peak memory of the program after a 1 MB and
// an 8 MB stream shows whether it grows with the stream.
#include <memory>

#include "bench/figures.hpp"
#include "bench/office.hpp"
#include "bench/proc_stats.hpp"
#include "bench/pty_pair.hpp"

namespace krx::bench {
namespace {

constexpr size_t kMB = 1 << 20;
constexpr size_t kStreamBytes = 8 * kMB;
constexpr size_t kSmallStreamBytes = 1 * kMB;
constexpr int kRuns = 5;
constexpr double kStreamLimit = 120;
constexpr double kGoalRatio = 0.5;
const char* const kMarker = "END OF REPLY STREAM 0417";
const char* const kGoal = "wall and CPU <= 0.5 x picocom";
const char* const kTerminalLegend = "F10=Return to Menu; F9=Exit; F1=toggle PRINTER output";

// Report lines of 78 characters ended by CR LF, the marker line, and the bureau's end-of-reply
// mark CTRL-Q.
std::string BureauStream(size_t bytes) {
    std::string text;
    for (int n = 1; text.size() < bytes - 100; ++n) {
        std::string line = Format(
            "%06d  SMITH, JOHN Q JR  123-45-6789  12 MAIN ST SPRINGFIELD IL  "
            "R1 BAL %06d",
            n, (n * 37) % 1000000);
        line.resize(78, ' ');
        text += line + "\r\n";
    }
    text += std::string(kMarker) + "\r\n";
    text.resize(bytes - 1, ' ');
    text += '\x11';
    return text;
}

struct Throughput {
    bool ok = false;
    std::string why;
    double wall = 0;         // seconds from the start of the stream to the marker on the screen
    double cpu = 0;          // CPU seconds of the displaying program meanwhile
    double terminal_kb = 0;  // what the program wrote to its terminal meanwhile
    double peak_mb = 0;      // the program's peak resident memory, after the stream
    long reads = 0, writes = 0;
};

// Streams into the pair's B side while p shows the A side; p is ready to display.
Throughput Stream(e2e::PtyProgram& p, const PtyPair& pair, const std::string& stream_file) {
    Throughput t;
    auto from = SampleProcess(p.pid());
    size_t bytes_before = p.bytes_received();
    CatInto cat(stream_file, pair.b());
    if (!p.WaitForTextAnywhere(kMarker, kStreamLimit)) {
        t.why = Format("the stream's last line did not appear within %.0f s", kStreamLimit);
        return t;
    }
    auto to = SampleProcess(p.pid());
    cat.Wait(5);
    if (!from || !to) {
        t.why = "the program ended during the stream";
        return t;
    }
    t.ok = true;
    t.wall = to->wall - from->wall;
    t.cpu = to->cpu_seconds - from->cpu_seconds;
    t.terminal_kb = static_cast<double>(p.bytes_received() - bytes_before) / 1024;
    t.peak_mb = PeakResidentMB(p.pid()).value_or(0);
    t.reads = to->read_calls - from->read_calls;
    t.writes = to->write_calls - from->write_calls;
    return t;
}

Throughput Picocom(const e2e::WorkDir& work, const std::string& stream_file, int run) {
    PtyPair pair(work.path(), Format("picoline%d", run));
    e2e::PtyProgram p(e2e::Launch("/usr/bin/picocom")
                          .Args({"-b", "1200", "-d", "7", "-y", "e", "--noreset", "--nolock", pair.a()})
                          .In(work.path()));
    if (!p.WaitForTextAnywhere("Terminal ready")) return {false, "picocom did not start:\n" + p.Dump()};
    p.WaitForQuiet(0.2);
    return Stream(p, pair, stream_file);
}

Throughput Krx(const e2e::WorkDir& work, const std::string& stream_file, const std::string& name,
               bool printing) {
    PtyPair pair(work.path(), name);
    // "You are connected to your modem" shown without a pause.
    OfficeSetup setup{pair.a(), "", "0"};
    SetUpOffice(work, setup);
    work.Write("LPT1.TXT", "");
    auto p = StartAtMenu(work);
    p->Type("8");
    Expect(*p, p->WaitForTextAnywhere("Security Code"), "the access form");
    // No log-in by the computer: straight to terminal mode, talking to the modem.
    p->Type("4321\rAB\rN\r\r");
    auto legend = [&] { return p->Row(25).find(kTerminalLegend) != std::string::npos; };
    p->WaitFor([&] { return legend() || p->Dump().find("Terminating Connection") != std::string::npos; }, 10);
    if (!legend())
        return {false, "the KSR call hung up instead of showing its terminal screen:\n" + p->Dump()};
    if (!printing) {
        p->F(1);
        p->WaitFor([&] { return p->Text(25, 1, 7) != "(PRINT)"; }, 2);
    }
    p->Ctrl('s');  // the operator's turn ends with CTRL-S; then the program shows what comes back
    p->WaitForQuiet(0.3);
    Throughput t = Stream(*p, pair, stream_file);
    if (t.ok && printing) {
        auto printed = [&] { return work.Read("LPT1.TXT").value_or("").find(kMarker) != std::string::npos; };
        if (!p->WaitFor(printed, 5)) return {false, "the stream's last line was shown but not printed"};
    }
    return t;
}

struct Medians {
    double wall, cpu, kb, reads_per_mb, writes_per_mb;
};

Medians Of(const std::vector<Throughput>& runs, size_t bytes) {
    std::vector<double> wall, cpu, kb, reads, writes;
    double mb = static_cast<double>(bytes) / kMB;
    for (const auto& t : runs) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
        kb.push_back(t.terminal_kb);
        reads.push_back(static_cast<double>(t.reads) / mb);
        writes.push_back(static_cast<double>(t.writes) / mb);
    }
    return {Median(wall), Median(cpu), Median(kb), Median(reads), Median(writes)};
}

Row RatioRow(const std::string& figure, const Medians& k, const Medians& q) {
    Row r;
    r.figure = figure;
    r.measured = Format("%.3f s wall, %.3f s CPU", k.wall, k.cpu);
    r.reference = Format("picocom %.3f s wall, %.3f s CPU", q.wall, q.cpu);
    double wall = q.wall > 0 ? k.wall / q.wall : 0, cpu = q.cpu > 0 ? k.cpu / q.cpu : 0;
    r.ratio = Format("%.2f, %.2f", wall, cpu);
    r.goal = kGoal;
    r.verdict =
        q.wall > 0 && q.cpu > 0 && wall <= kGoalRatio && cpu <= kGoalRatio ? Verdict::Met : Verdict::NotMet;
    r.note = Format(
        "median of %d runs, krx and picocom alternating on fresh socat pairs; ratios are wall, CPU; "
        "per MB: krx %.0f read() and %.0f write() calls, picocom %.0f and %.0f; written to the "
        "terminal: krx %.0f KB, picocom %.0f KB",
        kRuns, k.reads_per_mb, k.writes_per_mb, q.reads_per_mb, q.writes_per_mb, k.kb, q.kb);
    return r;
}

}  // namespace

std::vector<Row> TerminalThroughput() {
    const char* on_figure = "Terminal mode (KSR), printing on: 8 MB stream";
    const char* off_figure = "Terminal mode (KSR), printing off: 8 MB stream";
    const char* memory_figure = "Terminal mode: peak memory, 1 MB and 8 MB stream";
    e2e::WorkDir work;
    work.Write("stream.txt", BureauStream(kStreamBytes));
    work.Write("small.txt", BureauStream(kSmallStreamBytes));
    std::string stream = work.Path("stream.txt");
    std::vector<Throughput> on, off, pico;
    for (int run = 0; run < kRuns; ++run) {
        Throughput k = Krx(work, stream, Format("on%d", run), true);
        if (!k.ok) return {NotMeasured(on_figure, kGoal, k.why)};
        Throughput f = Krx(work, stream, Format("off%d", run), false);
        if (!f.ok) return {NotMeasured(off_figure, kGoal, f.why)};
        Throughput q = Picocom(work, stream, run);
        if (!q.ok) return {NotMeasured(on_figure, kGoal, q.why)};
        on.push_back(k);
        off.push_back(f);
        pico.push_back(q);
    }
    Medians picocom = Of(pico, kStreamBytes);
    Row r_on = RatioRow(on_figure, Of(on, kStreamBytes), picocom);
    Row r_off = RatioRow(off_figure, Of(off, kStreamBytes), picocom);

    Throughput small = Krx(work, work.Path("small.txt"), "small", true);
    if (!small.ok) return {r_on, r_off, NotMeasured(memory_figure, "flat", small.why)};
    std::vector<double> peaks;
    for (const auto& t : on) peaks.push_back(t.peak_mb);
    double big = Median(peaks);
    Row m;
    m.figure = memory_figure;
    m.measured = Format("%.1f MB after 8 MB", big);
    m.reference = Format("%.1f MB after 1 MB", small.peak_mb);
    m.ratio = small.peak_mb > 0 ? Format("%.2f", big / small.peak_mb) : "-";
    m.goal = "flat: within 0.5 MB";
    m.verdict = big - small.peak_mb <= 0.5 ? Verdict::Met : Verdict::NotMet;
    m.note = "peak resident set size (VmHWM) of krx with printing on, at the stream's end";
    return {r_on, r_off, m};
}

}  // namespace krx::bench
