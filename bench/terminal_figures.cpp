// Terminal mode throughput: an 8 MB bureau stream of numbered 71-character lines written with cat
// into one side of a fresh socat pseudo-terminal pair, shown by a program on the other side, timed
// from the start of the stream until its last line appears in what the program writes to its
// terminal. Every program's terminal is read raw, as fast as it writes (no emulator that a program
// writing every byte would wait for). The system runs terminal mode with printing on (every line
// to the screen and to LPT1, a file, which must then hold every line of the stream once, in order)
// and once more with printing switched off by F1. Beside it, on the same stream in the same runs,
// taken in turn: picocom, C-Kermit and tio, each as an operator starts it, and `cat` of the line
// (the floor: nothing is faster through the same pair). Each ratio is the median of the ratios of
// the runs, run by run, so a machine that slows down for a while slows both sides of a ratio. CPU
// is the displaying program's own (with its children and threads) over the same time.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>

#include "bench/figures.hpp"
#include "bench/office.hpp"
#include "bench/proc_stats.hpp"
#include "bench/pty_pair.hpp"
#include "bench/raw_terminal.hpp"

namespace krx::bench {
namespace {

constexpr size_t kMB = 1 << 20;
constexpr size_t kStreamBytes = 8 * kMB;
constexpr size_t kSmallStreamBytes = 1 * kMB;
constexpr size_t kLineLength = 71;
// Runs of each program; KRX_BENCH_RUNS asks for another number.
int Runs() {
    const char* asked = std::getenv("KRX_BENCH_RUNS");
    int n = asked ? std::atoi(asked) : 0;
    return n > 0 ? n : 5;
}
constexpr double kStreamLimit = 120;
const char* const kMarker = "END OF REPLY STREAM 0417";
const char* const kTerminalLegend = "F1=toggle PRINTER output";

// The stream's numbered report lines of 71 characters, each ended by CR LF.
std::vector<std::string> StreamLines(size_t bytes) {
    std::vector<std::string> lines;
    size_t size = 0;
    for (int n = 1; size + kLineLength + 2 < bytes - 100; ++n) {
        std::string line = Format("%06d  SMITH, JOHN Q JR  123-45-6789  12 MAIN ST SPRINGFIELD IL  R1 %06d",
                                  n, (n * 37) % 1000000);
        line.resize(kLineLength, ' ');
        size += line.size() + 2;
        lines.push_back(std::move(line));
    }
    return lines;
}

// The lines, the marker line, blanks up to the size and the bureau's end-of-reply mark CTRL-Q.
std::string BureauStream(const std::vector<std::string>& lines, size_t bytes) {
    std::string text;
    text.reserve(bytes);
    for (const auto& l : lines) text += l + "\r\n";
    text += std::string(kMarker) + "\r\n";
    text.resize(bytes - 1, ' ');
    text += '\x11';
    return text;
}

// "" when the printer file holds every line of the stream once and in order, one after the other,
// and then the marker line; otherwise what is wrong.
std::string PrintedCompletely(const std::string& printed, const std::vector<std::string>& lines) {
    std::vector<std::string> got;
    std::istringstream in(printed);
    for (std::string l; std::getline(in, l);) {
        while (!l.empty() && (l.back() == '\r' || l.back() == '\n')) l.pop_back();
        got.push_back(l);
    }
    auto first = std::find(got.begin(), got.end(), lines.front());
    if (first == got.end()) return "the printer file lacks the stream's first line";
    size_t at = static_cast<size_t>(first - got.begin());
    for (size_t k = 0; k < lines.size(); ++k, ++at) {
        if (at >= got.size()) return Format("the printer file ends before line %zu of the stream", k + 1);
        if (got[at] != lines[k])
            return Format("line %zu of the stream is printed as \"%s\"", k + 1, got[at].c_str());
    }
    if (at >= got.size() || got[at] != kMarker) return "the marker line is not printed after the last line";
    if (std::count(got.begin(), got.end(), lines.front()) != 1) return "the first line is printed twice";
    return "";
}

struct Throughput {
    bool ok = false;
    std::string why;
    double wall = 0;         // seconds from the start of the stream to the marker on the terminal
    double cpu = 0;          // CPU seconds of the displaying program meanwhile
    double terminal_kb = 0;  // what the program wrote to its terminal meanwhile
    double peak_mb = 0;      // the program's peak resident memory, after the stream
    long reads = 0, writes = 0;
    std::string printer;  // printing on: "" when the printer file is complete, else what is wrong
};

// Streams into the pair's B side while p shows the A side; p is ready to display.
Throughput Stream(RawTerminal& p, const PtyPair& pair, const std::string& stream_file) {
    Throughput t;
    p.Mark();
    auto from = SampleTree(p.pid());
    size_t bytes_before = p.bytes();
    CatInto cat(stream_file, pair.b());
    if (!p.WaitForText(kMarker, kStreamLimit)) {
        t.why = Format("the stream's last line did not appear within %.0f s", kStreamLimit);
        return t;
    }
    auto to = SampleTree(p.pid());
    cat.Wait(5);
    if (!from || !to) {
        t.why = "the program ended during the stream";
        return t;
    }
    t.ok = true;
    t.wall = to->wall - from->wall;
    t.cpu = to->cpu_seconds - from->cpu_seconds;
    t.terminal_kb = static_cast<double>(p.bytes() - bytes_before) / 1024;
    t.peak_mb = TreePeakResidentMB(p.pid()).value_or(0);
    t.reads = to->read_calls - from->read_calls;
    t.writes = to->write_calls - from->write_calls;
    return t;
}

// A serial terminal program as an operator starts it on the line; `ready` is what it shows once
// it is connected.
struct Peer {
    const char* name;
    std::function<std::vector<std::string>(const std::string& line)> command;
    const char* ready;  // nullptr: shows nothing of its own
    // Taken in the first run only: it takes half a minute for the stream.
    bool first_run_only = false;
};

const Peer kPeers[] = {
    {"picocom",
     [](const std::string& line) {
         return std::vector<std::string>{"picocom", "-b", "1200",      "-d",       "7",
                                         "-y",      "e",  "--noreset", "--nolock", line};
     },
     "Terminal ready"},
    {"C-Kermit",
     [](const std::string& line) {
         return std::vector<std::string>{"kermit", "-Y", "-C",
                                         "set line " + line +
                                             ", set speed 1200, set carrier-watch off, set flow none, set "
                                             "modem type none, connect"};
     },
     "------------------------"},
    {"tio",
     [](const std::string& line) {
         return std::vector<std::string>{"tio", "-b", "1200", "-n", line};
     },
     "Connected", true},
    {"cat",
     [](const std::string& line) {
         return std::vector<std::string>{"cat", line};
     },
     nullptr},
};

// KRX_BENCH_PEERS=picocom,cat takes only those (for a quick look or a profile); all by default.
bool Wanted(const Peer& peer) {
    const char* asked = std::getenv("KRX_BENCH_PEERS");
    if (!asked) return true;
    std::string list = std::string(",") + asked + ",";
    return list.find(std::string(",") + peer.name + ",") != std::string::npos;
}

Throughput PeerRun(const Peer& peer, const e2e::WorkDir& work, const std::string& stream_file,
                   const std::string& name) {
    PtyPair pair(work.path(), name);
    RawTerminal p(peer.command(pair.a()), work.path());
    if (peer.ready && !p.WaitForText(peer.ready, 10)) {
        Throughput t;
        t.why = Format("%s did not start; it showed: %s", peer.name, p.Tail().c_str());
        return t;
    }
    p.WaitForQuiet(0.2);
    return Stream(p, pair, stream_file);
}

Throughput KrxRun(const e2e::WorkDir& work, const std::string& stream_file, const std::string& name,
                  bool printing, const std::vector<std::string>* lines) {
    PtyPair pair(work.path(), name);
    // "You are connected to your modem" shown without a pause.
    OfficeSetup setup{pair.a(), "", "0"};
    SetUpOffice(work, setup);
    work.Write("LPT1.TXT", "");
    RawTerminal p({e2e::KrxProgram(0), "CREDIT"}, work.path());
    auto expect = [&](const char* text, const char* what) {
        if (!p.WaitForText(text, 10))
            throw std::runtime_error(
                Format("%s did not appear; the end of the screen: %s", what, p.Tail().c_str()));
    };
    expect("Press any key to begin", "the intro");
    p.WaitForQuiet(0.05);
    p.Type(" ");
    expect("SCREEN 0", "the main menu");
    p.WaitForQuiet(0.05);
    p.Type("8");
    expect("Security Code", "the access form");
    // No log-in by the computer: straight to terminal mode, talking to the modem.
    p.Type("4321\rAB\rN\r\r");
    expect(kTerminalLegend, "the terminal screen");
    p.WaitForQuiet(0.1);
    if (!printing) {
        p.Type("\x1bOP");  // F1
        p.WaitForQuiet(0.1);
    }
    p.Type("\x13");  // the operator's turn ends with CTRL-S; then the program shows what comes back
    p.WaitForQuiet(0.3);
    Throughput t = Stream(p, pair, stream_file);
    if (t.ok && printing) {
        double deadline = WallNow() + 5;
        std::string printed;
        while (WallNow() < deadline) {
            printed = work.Read("LPT1.TXT").value_or("");
            if (printed.find(kMarker) != std::string::npos) break;
            ::usleep(5000);
        }
        t.printer = lines ? PrintedCompletely(printed, *lines) : "";
    }
    return t;
}

struct Series {
    std::vector<Throughput> runs;
    double Median(double Throughput::*field) const {
        std::vector<double> v;
        for (const auto& t : runs) v.push_back(t.*field);
        return krx::bench::Median(v);
    }
    double PerMB(long Throughput::*field, size_t bytes) const {
        std::vector<double> v;
        for (const auto& t : runs)
            v.push_back(static_cast<double>(t.*field) / (static_cast<double>(bytes) / kMB));
        return krx::bench::Median(v);
    }
};

// The median of the run-by-run ratios a/b of a field.
double PairedRatio(const Series& a, const Series& b, double Throughput::*field) {
    std::vector<double> r;
    for (size_t i = 0; i < a.runs.size() && i < b.runs.size(); ++i)  // b's runs may be the first few
        if (b.runs[i].*field > 0) r.push_back(a.runs[i].*field / b.runs[i].*field);
    return Median(r);
}

std::string Shown(const Series& r) {
    return Format("%.3f s wall, %.3f s CPU", r.Median(&Throughput::wall), r.Median(&Throughput::cpu));
}

// The system against one peer: wall time and, with cpu_goal > 0, CPU, each at most its goal.
Row PeerRow(const std::string& figure, const Series& krx, const std::string& peer, const Series& other,
            double wall_goal, double cpu_goal) {
    Row r;
    r.figure = figure;
    r.measured = Shown(krx);
    r.reference = peer + " " + Shown(other);
    double wall = PairedRatio(krx, other, &Throughput::wall), cpu = PairedRatio(krx, other, &Throughput::cpu);
    r.ratio = Format("%.2f, %.2f", wall, cpu);
    if (wall_goal <= 0) {
        r.goal = "-";
        r.verdict = Verdict::Info;
        return r;
    }
    bool met = wall > 0 && wall <= wall_goal;
    r.goal = Format("wall <= %.2f x %s", wall_goal, peer.c_str());
    if (cpu_goal > 0) {
        r.goal = Format("wall and CPU <= %.2f x %s", wall_goal, peer.c_str());
        met = met && cpu > 0 && cpu <= cpu_goal;
    }
    r.verdict = met ? Verdict::Met : Verdict::NotMet;
    return r;
}

}  // namespace

std::vector<Row> TerminalThroughput() {
    const char* on_figure = "Terminal mode, printing on, 8 MB";
    const char* off_figure = "Terminal mode, printing off, 8 MB";
    const char* memory_figure = "Terminal mode: peak memory, 1 MB and 8 MB stream";
    const std::string goal = "see the rows";
    e2e::WorkDir work;
    std::vector<std::string> lines = StreamLines(kStreamBytes);
    work.Write("stream.txt", BureauStream(lines, kStreamBytes));
    work.Write("small.txt", BureauStream(StreamLines(kSmallStreamBytes), kSmallStreamBytes));
    std::string stream = work.Path("stream.txt");
    Series on, off;
    std::vector<Series> peers(std::size(kPeers));
    const int runs = Runs();
    for (int run = 0; run < runs; ++run) {
        std::fprintf(stderr, "          run %d of %d\n", run + 1, runs);
        Throughput k = KrxRun(work, stream, Format("on%d", run), true, &lines);
        if (!k.ok) return {NotMeasured(on_figure, goal, k.why)};
        Throughput f = KrxRun(work, stream, Format("off%d", run), false, nullptr);
        if (!f.ok) return {NotMeasured(off_figure, goal, f.why)};
        on.runs.push_back(k);
        off.runs.push_back(f);
        for (size_t i = 0; i < std::size(kPeers); ++i) {
            if ((kPeers[i].first_run_only && run > 0) || !Wanted(kPeers[i])) continue;
            Throughput q = PeerRun(kPeers[i], work, stream, Format("peer%zu-%d", i, run));
            if (!q.ok) return {NotMeasured(on_figure, goal, q.why)};
            peers[i].runs.push_back(q);
        }
    }
    const Series &picocom = peers[0], &kermit = peers[1], &tio = peers[2], &floor = peers[3];
    std::vector<Row> rows;
    rows.push_back(PeerRow(std::string(on_figure) + ": picocom", on, "picocom", picocom, 0.5, 0.5));
    rows.back().note = Format(
        "median of the ratios of %d runs, each run the system (printing on, then off), picocom, C-Kermit, "
        "(tio) and cat in turn, each on a fresh socat pair; ratios are wall, CPU; per MB: the system %.0f "
        "read() "
        "and %.0f write() calls, picocom %.0f and %.0f, C-Kermit %.0f and %.0f; written to the terminal: the "
        "system %.0f KB, picocom %.0f KB",
        runs, on.PerMB(&Throughput::reads, kStreamBytes), on.PerMB(&Throughput::writes, kStreamBytes),
        picocom.PerMB(&Throughput::reads, kStreamBytes), picocom.PerMB(&Throughput::writes, kStreamBytes),
        kermit.PerMB(&Throughput::reads, kStreamBytes), kermit.PerMB(&Throughput::writes, kStreamBytes),
        on.Median(&Throughput::terminal_kb), picocom.Median(&Throughput::terminal_kb));
    rows.push_back(PeerRow(std::string(on_figure) + ": C-Kermit", on, "C-Kermit", kermit, 0.75, 0));
    rows.push_back(PeerRow(std::string(on_figure) + ": floor", on, "cat", floor, 2, 0));
    rows.back().note =
        "the floor: cat of the line, through the same kind of pair, to a terminal read as fast";
    rows.push_back(PeerRow(std::string(on_figure) + ": tio", on, "tio", tio, 0, 0));
    rows.back().note = Format(
        "tio in the first run only (about half a minute a run); per MB %.0f read() and %.0f write() calls",
        tio.PerMB(&Throughput::reads, kStreamBytes), tio.PerMB(&Throughput::writes, kStreamBytes));
    rows.push_back(PeerRow(std::string(off_figure) + ": picocom", off, "picocom", picocom, 0.5, 0.5));

    Row printed;
    printed.figure = "Terminal mode, printing on: printer file";
    int complete = 0;
    std::string first_fault;
    for (const auto& t : on.runs) {
        if (t.printer.empty())
            ++complete;
        else if (first_fault.empty())
            first_fault = t.printer;
    }
    printed.measured = Format("%d of %d runs complete", complete, runs);
    printed.reference = Format("%zu lines and the marker", lines.size());
    printed.ratio = "-";
    printed.goal = "every line once, in order";
    printed.verdict = complete == runs ? Verdict::Met : Verdict::NotMet;
    printed.note = first_fault.empty() ? "the printer file of each run read back after the stream and "
                                         "compared line by line with the stream"
                                       : "the first fault: " + first_fault;
    rows.push_back(printed);

    Throughput small = KrxRun(work, work.Path("small.txt"), "small", true, nullptr);
    if (!small.ok) {
        rows.push_back(NotMeasured(memory_figure, "flat", small.why));
        return rows;
    }
    double big = on.Median(&Throughput::peak_mb);
    Row m;
    m.figure = memory_figure;
    m.measured = Format("%.1f MB after 8 MB", big);
    m.reference = Format("%.1f MB after 1 MB", small.peak_mb);
    m.ratio = small.peak_mb > 0 ? Format("%.2f", big / small.peak_mb) : "-";
    m.goal = "flat: within 0.5 MB";
    m.verdict = big - small.peak_mb <= 0.5 ? Verdict::Met : Verdict::NotMet;
    m.note = Format(
        "peak resident set size (VmHWM) of the system with printing on, at the stream's end; picocom %.1f "
        "MB, "
        "C-Kermit %.1f MB, tio %.1f MB",
        picocom.Median(&Throughput::peak_mb), kermit.Median(&Throughput::peak_mb),
        tio.Median(&Throughput::peak_mb));
    rows.push_back(m);
    return rows;
}

}  // namespace krx::bench
