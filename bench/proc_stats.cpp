/*
 * Reads a process's counters from text files under /proc and adds them up over its threads, or
 * over its descendants too. The counters are running totals, so a rate needs two samples, which
 * CostBetween divides by the wall time between them. BusyLoop gets its cost another way, from the
 * resource usage the kernel reports when its forked child is reaped.
 */
#include "bench/proc_stats.hpp"

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace krx::bench {
namespace {

// Full /proc paths, one per thread. Empty when the directory cannot be opened, which SampleProcess
// takes to mean that the process is gone.
std::vector<std::string> Threads(pid_t pid) {
    std::vector<std::string> ids;
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return ids;
    while (dirent* e = ::readdir(d))
        if (e->d_name[0] != '.') ids.push_back(dir + "/" + e->d_name);
    ::closedir(d);
    return ids;
}

// A "Name:  value" line of a /proc status file, as a number.
std::optional<long> StatusField(const std::string& path, const std::string& name) {
    std::ifstream in(path);
    std::string line;
    // The colon in the match keeps a longer name with the same beginning out. stol skips the
    // blanks and stops at the unit: "VmHWM:   5120 kB" gives 5120.
    while (std::getline(in, line))
        if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
    return std::nullopt;
}

// The process and its descendants, the process first.
std::vector<pid_t> Tree(pid_t pid) {
    std::vector<pid_t> all{pid};
    // The list grows while it is walked, so grandchildren are reached too; an index stays valid
    // when push_back reallocates. Each thread has its own children file, hence the inner loop.
    for (size_t i = 0; i < all.size(); ++i) {
        for (const auto& task : Threads(all[i])) {
            std::ifstream children(task + "/children");
            pid_t child = 0;
            while (children >> child) all.push_back(child);
        }
    }
    return all;
}

}  // namespace

double WallNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::optional<ProcessSample> SampleProcess(pid_t pid) {
    ProcessSample s;
    s.wall = WallNow();
    auto threads = Threads(pid);
    if (threads.empty()) return std::nullopt;
    for (const auto& t : threads) {
        // schedstat: nanoseconds on the CPU, nanoseconds waiting to run, time slices.
        std::ifstream sched(t + "/schedstat");
        long long on_cpu_ns = 0;
        // One unreadable thread drops the whole sample, since a sum without it would look like
        // less CPU time.
        if (!(sched >> on_cpu_ns)) return std::nullopt;
        s.cpu_seconds += static_cast<double>(on_cpu_ns) * 1e-9;
        s.voluntary_switches += StatusField(t + "/status", "voluntary_ctxt_switches").value_or(0);
    }
    std::string io = "/proc/" + std::to_string(pid) + "/io";
    s.read_calls = StatusField(io, "syscr").value_or(0);
    s.write_calls = StatusField(io, "syscw").value_or(0);
    return s;
}

std::optional<ProcessSample> SampleTree(pid_t pid) {
    std::optional<ProcessSample> total;
    for (pid_t p : Tree(pid)) {
        auto s = SampleProcess(p);
        if (!s) {
            // Tree puts the process itself first, so an empty total here means that the process,
            // not a child, could not be sampled.
            if (!total) return std::nullopt;
            continue;  // a child that ended meanwhile
        }
        if (!total) {
            total = s;
            continue;
        }
        total->cpu_seconds += s->cpu_seconds;
        total->voluntary_switches += s->voluntary_switches;
        total->read_calls += s->read_calls;
        total->write_calls += s->write_calls;
    }
    return total;
}

// The peaks need not fall at the same moment, so the sum can exceed what the tree held at any one
// time.
std::optional<double> TreePeakResidentMB(pid_t pid) {
    std::optional<double> total;
    for (pid_t p : Tree(pid))
        if (auto mb = PeakResidentMB(p)) total = total.value_or(0) + *mb;
    return total;
}

std::optional<double> PeakResidentMB(pid_t pid) {
    auto kb = StatusField("/proc/" + std::to_string(pid) + "/status", "VmHWM");
    if (!kb) return std::nullopt;
    return static_cast<double>(*kb) / 1024.0;
}

WaitCost CostBetween(const ProcessSample& from, const ProcessSample& to) {
    double wall = to.wall - from.wall;
    // Two samples without time between them give zero cost instead of a division by zero.
    // Otherwise 0.02 CPU seconds over 2 s of wall time give 0.01.
    if (wall <= 0) return {};
    return {(to.cpu_seconds - from.cpu_seconds) / wall,
            static_cast<double>(to.voluntary_switches - from.voluntary_switches) / wall};
}

BusyLoop::BusyLoop(double seconds) {
    m_start = WallNow();
    m_pid = ::fork();
    if (m_pid < 0) throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        // The child never leaves this block: _exit ends it without running the exit handlers or
        // flushing the stdio buffers it copied from the parent.
        double end = WallNow() + seconds;
        while (WallNow() < end) {
        }
        ::_exit(0);
    }
}

BusyLoop::~BusyLoop() {
    // Still positive only if Finish was not called; the child is then killed and reaped so that no
    // zombie stays behind.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

// To be called once: it blocks until the child ends, and wait4 returns the usage of that child
// alone.
WaitCost BusyLoop::Finish() {
    int status = 0;
    rusage use{};
    ::wait4(m_pid, &status, 0, &use);
    // The pid is free for reuse once reaped, so the destructor must not signal it.
    m_pid = -1;
    double wall = WallNow() - m_start;
    double cpu = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                 static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
    return {cpu / wall, static_cast<double>(use.ru_nvcsw) / wall};
}

}  // namespace krx::bench
