// Resident memory of krx0 at the main menu: its peak (VmHWM) held against the goal, beside picocom
// waiting on a line, and the mappings that hold most of it (from /proc/PID/smaps) in the note, so
// that a change shows where it went.
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "bench/figures.hpp"
#include "bench/office.hpp"
#include "bench/proc_stats.hpp"
#include "bench/pty_pair.hpp"
#include "bench/raw_terminal.hpp"

namespace krx::bench {
namespace {

constexpr double kGoalMB = 5;

// Resident kB by mapping (the file's name, or [heap], [stack], [anon]), largest first.
std::vector<std::pair<long, std::string>> ResidentByMapping(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
    std::map<std::string, long> kb;
    std::string line, name;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "Rss:") {
            long v = 0;
            words >> v;
            kb[name] += v;
        } else if (first.find('-') != std::string::npos && first.back() != ':') {
            // "start-end perms offset dev inode [path]"
            std::string perms, offset, dev, inode, path;
            words >> perms >> offset >> dev >> inode;
            std::getline(words, path);
            path.erase(0, path.find_first_not_of(' '));
            name = path.empty() ? "[anon]" : path.substr(path.find_last_of('/') + 1);
        }
    }
    std::vector<std::pair<long, std::string>> out;
    for (const auto& [n, v] : kb)
        if (v > 0) out.emplace_back(v, n);
    std::sort(out.rbegin(), out.rend());
    return out;
}

}  // namespace

std::vector<Row> MenuMemory() {
    e2e::WorkDir work;
    SetUpOffice(work);
    auto krx = StartAtMenu(work);
    krx->WaitForQuiet(0.3);
    double peak = PeakResidentMB(krx->pid()).value_or(0);
    auto mappings = ResidentByMapping(krx->pid());

    PtyPair pair(work.path(), "memline");
    RawTerminal picocom({"picocom", "-b", "1200", "--noreset", "--nolock", pair.a()}, work.path());
    double reference = 0;
    if (picocom.WaitForText("Terminal ready", 10)) {
        picocom.WaitForQuiet(0.2);
        reference = PeakResidentMB(picocom.pid()).value_or(0);
    }

    Row r;
    r.figure = "Resident memory: krx0 at the menu";
    r.measured = Format("%.1f MB peak", peak);
    r.reference = reference > 0 ? Format("picocom %.1f MB", reference) : "picocom did not start";
    r.ratio = reference > 0 ? Format("%.1f", peak / reference) : "-";
    r.goal = Format("<= %.0f MB", kGoalMB);
    r.verdict = peak > 0 && peak <= kGoalMB ? Verdict::Met : Verdict::NotMet;
    r.note = "peak resident set size (VmHWM) after the start and the key to the menu; resident by mapping:";
    for (size_t i = 0; i < mappings.size() && i < 8; ++i)
        r.note += Format(" %s %ld kB%s", mappings[i].second.c_str(), mappings[i].first, i + 1 < 8 ? "," : "");
    return {r};
}

}  // namespace krx::bench
