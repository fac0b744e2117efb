// A whole CREDIT call on the real clock against the built-in simulator of the demo setup, held
// against the waits the call is required to make: the Delays after each command and request line,
// the time limits that ran out, and the time the line takes to carry what the program waits for (at
// the line's 1200 baud, ten bits a character), read off the simulator's log of the same call. Each
// write of the program is due when the wait before it ends; what the call takes beyond the sum of
// those waits is its overhead, so a wait that is longer than required shows as overhead rather
// than cancelling out. The peak memory of the process comes from the same call.
#include <cstdlib>
#include <sstream>

#include "bench/figures.hpp"
#include "bench/office.hpp"
#include "bench/proc_stats.hpp"

namespace krx::bench {
namespace {

constexpr double kCallLimit = 150;  // seconds; a whole call against the simulator takes about 45
const char* const kFormKeys = "4321\rAB";
const char* const kOverheadFigure = "Call overhead: CREDIT call, demo simulator";
const char* const kMemoryFigure = "Peak memory through a whole call";

constexpr double kCharTime = 10.0 / 1200;  // seconds per character at the demo's 1200 baud

struct Chunk {
    double time = 0;
    bool from_program = false;
    std::string bytes;
};

struct Call {
    bool ended = false;  // back at the main menu
    double seconds = 0;  // from the Enter that ends the access form to the drawn menu
    double menu_mb = 0, peak_mb = 0;
    std::vector<Chunk> line;  // what crossed the line, in order, from the simulator's log
    std::string screen;
};

// The simulator's tags back to the characters: {CR}, {LF}, {CTRL X}, {xNN}.
std::string Raw(const std::string& readable) {
    std::string out;
    for (size_t i = 0; i < readable.size(); ++i) {
        size_t close = readable[i] == '{' ? readable.find('}', i) : std::string::npos;
        if (close == std::string::npos) {
            out += readable[i];
            continue;
        }
        std::string tag = readable.substr(i + 1, close - i - 1);
        if (tag == "CR")
            out += '\r';
        else if (tag == "LF")
            out += '\n';
        else if (tag.size() == 6 && tag.rfind("CTRL ", 0) == 0)
            out += static_cast<char>(tag[5] - 64);
        else if (tag.size() == 3 && tag[0] == 'x')
            out += static_cast<char>(std::stoi(tag.substr(1), nullptr, 16));
        else
            out += readable.substr(i, close - i + 1);
        i = close;
    }
    return out;
}

// Lines "COM1      12.345  to modem    AT Z{CR}" and "from modem".
std::vector<Chunk> LineInLog(const std::string& log) {
    std::vector<Chunk> chunks;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        for (auto [mark, from_program] :
             {std::pair{"  to modem    ", true}, std::pair{"  from modem  ", false}}) {
            size_t at = line.find(mark);
            if (at == std::string::npos) continue;
            // "COM1      12.345": the port, then the time.
            std::string head = line.substr(0, at);
            size_t space = head.find_last_of(' ');
            const char* number = head.c_str() + (space == std::string::npos ? 0 : space + 1);
            char* end = nullptr;
            double time = std::strtod(number, &end);
            if (end == number) continue;  // not a line of the transcript
            chunks.push_back({time, from_program, Raw(line.substr(at + 14))});
        }
    }
    return chunks;
}

// When the last character of the first `target` received after `since` reached the program; < 0
// when it never came.
double Arrival(const std::vector<Chunk>& line, const std::string& target, double since) {
    std::string text;
    std::vector<double> at;
    for (const auto& c : line) {
        if (c.from_program) continue;
        for (size_t k = 0; k < c.bytes.size(); ++k) {
            double t = c.time + static_cast<double>(k) * kCharTime;
            if (t + 1e-9 < since) continue;
            text += c.bytes[k];
            at.push_back(t);
        }
    }
    size_t found = text.find(target);
    return found == std::string::npos ? -1 : at[found + target.size() - 1];
}

// The waits required between the program's writes, each write due when the wait after the one
// before it ends.
struct MandatedWaits {
    double total = 0;
    double latest = 0;         // the latest write, in seconds past its due time
    double earliest = 0;       // the earliest (negative: a wait shorter than mandated)
    std::string unknown;       // a write the model does not know, if any
    std::string latest_write;  // the write that came latest after its wait
};

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

MandatedWaits WaitsOf(const std::vector<Chunk>& line) {
    std::vector<Chunk> writes;
    for (const auto& c : line)
        if (c.from_program) writes.push_back(c);
    MandatedWaits m;
    bool dialled = false, logged_in = false, hanging_up = false;
    int wakes = 0, pluses = 0;
    double wake_from = 0, login_from = 0;
    for (size_t k = 0; k + 1 < writes.size(); ++k) {
        const std::string& w = writes[k].bytes;
        double t = writes[k].time, due = t;
        if (w == "AT Z\r" || w == "AT S1?\r") {
            due = t + 3.5;
        } else if (w == "AT H\r") {
            due = t + (hanging_up ? 2 : 3.5);
        } else if (StartsWith(w, "AT D")) {
            dialled = true;
            double connect = Arrival(line, "CONNECT", t);
            due = std::max(t + 0.5, connect);
        } else if (w == "\r" && dialled && !logged_in) {
            if (++wakes % 2 == 1) {
                wake_from = t;
                due = t + 1;
            } else {
                due = std::max(t + 1, Arrival(line, "PLEASE SIGN-ON", wake_from));
            }
        } else if (dialled && !logged_in && w.find('-') != std::string::npos && w.ends_with(".\r")) {
            login_from = t;
            due = t + 1;
        } else if (w == "\x13" && !logged_in) {
            logged_in = true;
            // READCOM for PROCEED, then READCOM with an empty target, which collects until its
            // time limit of 1 s runs out.
            due = Arrival(line, "PROCEED", login_from) + 1;
        } else if (logged_in && !hanging_up && w.size() > 3 && w[2] == '-' && w.back() == '\r') {
            due = t + 1;  // a request line: Delay(1) after it
        } else if (logged_in && !hanging_up && w == "\x13") {
            due = Arrival(line, "\x11", t) + 3;  // the reply up to its CTRL-Q, then Delay(3)
        } else if (w == "\x04\r") {
            hanging_up = true;
            due = t + 1.4;
        } else if (w == "+") {
            due = t + 1.4 + (++pluses == 4 ? 1.6 : 0);
        } else if (m.unknown.empty()) {
            m.unknown = w;
        }
        double late = writes[k + 1].time - due;
        m.total += due - t;
        if (late > m.latest) m.latest_write = writes[k + 1].bytes;
        m.latest = std::max(m.latest, late);
        m.earliest = std::min(m.earliest, late);
    }
    return m;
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
    call.line = LineInLog(work.Read("line.log").value_or(""));
    if (call.ended) {
        p->F(9);
        p->WaitExit(5);
    }
    return call;
}

}  // namespace

std::vector<Row> WholeCall() {
    Call real = RealCall();
    if (!real.ended)
        return {NotMeasured(
                    kOverheadFigure, "< 1 % of the call",
                    Format("the call did not return to the menu within %.0f s; the screen:\n", kCallLimit) +
                        real.screen),
                NotMeasured(kMemoryFigure, "< 8 MB", "no whole call (above)")};
    MandatedWaits waits = WaitsOf(real.line);
    double overhead = real.seconds - waits.total;
    double share = overhead / real.seconds * 100;

    Row r;
    r.figure = kOverheadFigure;
    r.measured = Format("%.1f ms of %.2f s", overhead * 1e3, real.seconds);
    r.reference = Format("mandated waits %.3f s", waits.total);
    r.ratio = Format("%.3f %%", share);
    r.goal = "< 1 % of the call";
    bool sound = waits.unknown.empty() && waits.earliest > -0.005;
    r.verdict = sound && share < 1 && share > -0.1 ? Verdict::Met : Verdict::NotMet;
    r.note = Format(
        "mandated: the Delays after each command and request line, the 1 s READCOM after the "
        "log-in (its time limit runs out), and the line time at 1200 baud of what each wait is for (CONNECT, "
        "the sign-on "
        "prompt, PROCEED, the reply to its CTRL-Q), from the simulator's log of the same call; each "
        "write came at most %.1f ms after it was due",
        waits.latest * 1e3);
    if (waits.earliest <= -0.005)
        r.note += Format("; a write came %.1f ms before its wait was over", -waits.earliest * 1e3);
    if (!waits.unknown.empty()) r.note += "; a write the list of waits does not know: " + waits.unknown;
    Row w;
    w.figure = "Call: each write after its wait";
    w.measured = Format("at most %.2f ms late", waits.latest * 1e3);
    w.reference = Format("earliest %+.2f ms", waits.earliest * 1e3);
    w.ratio = "-";
    w.goal = "<= 1 ms late, none early";
    // The log gives times in whole milliseconds: a lateness is read to within a millisecond.
    w.verdict = sound && waits.latest <= 0.001 + 1e-6 ? Verdict::Met : Verdict::NotMet;
    std::string latest = waits.latest_write;
    for (char& c : latest)
        if (static_cast<unsigned char>(c) < 32) c = '.';
    w.note =
        "the latest: \"" + latest +
        "\"; every write of the call against the end of the wait before it (the same model as the overhead); "
        "the "
        "simulator's log has times in milliseconds, so each lateness is read to within 1 ms (the Delay rows "
        "measure a wait itself to the microsecond)";
    Row m;
    m.figure = kMemoryFigure;
    m.measured = Format("%.1f MB", real.peak_mb);
    m.reference = Format("at the menu before %.1f MB", real.menu_mb);
    m.ratio = real.menu_mb > 0 ? Format("%.2f", real.peak_mb / real.menu_mb) : "-";
    m.goal = "< 8 MB";
    m.verdict = real.peak_mb < 8 ? Verdict::Met : Verdict::NotMet;
    m.note = "maximum resident set size (VmHWM) of the one process that runs krx0 and then krx4";
    return {r, w, m};
}

}  // namespace krx::bench
