// Terminal mode throughput: a 1 MB bureau stream written with cat into one side of a fresh socat
// pseudo-terminal pair, shown by the program on the other side, timed until the stream's last line
// appears on the screen. picocom shows the same stream the same way (on the same 25 x 80 emulator)
// as the reference. CPU is the displaying program's own, from just before the stream starts to the
// marker.
#include <memory>

#include "bench/figures.hpp"
#include "bench/office.hpp"
#include "bench/proc_stats.hpp"
#include "bench/pty_pair.hpp"

namespace krx::bench {
namespace {

constexpr size_t kStreamBytes = 1 << 20;
constexpr int kRuns = 3;
constexpr double kStreamLimit = 60;
const char* const kMarker = "END OF REPLY STREAM 0417";
const char* const kFigure = "Terminal mode (KSR): 1 MB stream to the screen";
const char* const kGoal = "CPU/MB <= picocom";
const char* const kTerminalLegend = "F10=Return to Menu; F9=Exit; F1=toggle PRINTER output";

// Report lines of 78 characters ended by CR LF, the marker line, and the bureau's end-of-reply
// mark CTRL-Q.
std::string BureauStream() {
    std::string text;
    for (int n = 1; text.size() < kStreamBytes - 100; ++n) {
        std::string line = Format(
            "%06d  SMITH, JOHN Q JR  123-45-6789  12 MAIN ST SPRINGFIELD IL  "
            "R1 BAL %06d",
            n, (n * 37) % 1000000);
        line.resize(78, ' ');
        text += line + "\r\n";
    }
    text += std::string(kMarker) + "\r\n";
    text.resize(kStreamBytes - 1, ' ');
    text += '\x11';
    return text;
}

struct Throughput {
    bool ok = false;
    std::string why;
    double cpu_ms_per_mb = 0;
    double mb_per_s = 0;
    double terminal_kb = 0;  // what the program wrote to its terminal meanwhile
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
    double mb = static_cast<double>(kStreamBytes) / (1 << 20);
    t.ok = true;
    t.cpu_ms_per_mb = (to->cpu_seconds - from->cpu_seconds) * 1e3 / mb;
    t.mb_per_s = mb / (to->wall - from->wall);
    t.terminal_kb = static_cast<double>(p.bytes_received() - bytes_before) / 1024;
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

Throughput Krx(const e2e::WorkDir& work, const std::string& stream_file, int run) {
    PtyPair pair(work.path(), Format("line%d", run));
    // "You are connected to your modem" shown without a pause.
    OfficeSetup setup{pair.a(), "", "0"};
    SetUpOffice(work, setup);
    auto p = StartAtMenu(work);
    p->Type("8");
    Expect(*p, p->WaitForTextAnywhere("Security Code"), "the access form");
    // No log-in by the computer: straight to terminal mode, talking to the modem.
    p->Type("4321\rAB\rN\r\r");
    auto legend = [&] { return p->Row(25).find(kTerminalLegend) != std::string::npos; };
    p->WaitFor([&] { return legend() || p->Dump().find("Terminating Connection") != std::string::npos; }, 10);
    if (!legend())
        return {
            false,
            "terminal mode is not built yet: the KSR call hangs up instead of showing its terminal screen"};
    p->F(1);  // printing off: the stream goes to the screen only, as picocom shows it
    p->WaitFor([&] { return p->Text(25, 1, 7) != "(PRINT)"; }, 2);
    p->Ctrl('s');  // the operator's turn ends with CTRL-S; then the program shows what comes back
    p->WaitForQuiet(0.3);
    return Stream(*p, pair, stream_file);
}

}  // namespace

std::vector<Row> TerminalThroughput() {
    e2e::WorkDir work;
    work.Write("stream.txt", BureauStream());
    std::string stream = work.Path("stream.txt");
    std::vector<double> krx_cpu, krx_rate, pico_cpu, pico_rate, krx_kb, pico_kb;
    for (int run = 0; run < kRuns; ++run) {
        Throughput k = Krx(work, stream, run);
        if (!k.ok) return {NotMeasured(kFigure, kGoal, k.why)};
        Throughput q = Picocom(work, stream, run);
        if (!q.ok) return {NotMeasured(kFigure, kGoal, q.why)};
        krx_cpu.push_back(k.cpu_ms_per_mb);
        krx_rate.push_back(k.mb_per_s);
        pico_cpu.push_back(q.cpu_ms_per_mb);
        pico_rate.push_back(q.mb_per_s);
        krx_kb.push_back(k.terminal_kb);
        pico_kb.push_back(q.terminal_kb);
    }
    double kc = Median(krx_cpu), pc = Median(pico_cpu);
    Row r;
    r.figure = kFigure;
    r.measured = Format("%.0f ms CPU/MB, %.2f MB/s", kc, Median(krx_rate));
    r.reference = Format("picocom %.0f ms CPU/MB, %.2f MB/s", pc, Median(pico_rate));
    r.ratio = pc > 0 ? Format("%.2f", kc / pc) : "-";
    r.goal = kGoal;
    r.verdict = kc <= pc ? Verdict::Met : Verdict::NotMet;
    r.note = Format(
        "median of %d runs each, alternating, a fresh socat pair per run; time until the "
        "stream's last line is on the screen; written to the terminal meanwhile: krx %.0f KB, "
        "picocom %.0f KB",
        kRuns, Median(krx_kb), Median(pico_kb));
    return {r};
}

}  // namespace krx::bench
