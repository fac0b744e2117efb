// What the kernel counts for a running process: CPU time, voluntary context switches (sleeps that
// ended in a wake-up) and peak resident memory; and a busy-wait loop to compare a waiting program
// with.
#pragma once
#include <sys/types.h>

#include <optional>

namespace krx::bench {

// Monotonic seconds.
double WallNow();

struct ProcessSample {
    double wall = 0;         // when the sample was taken (WallNow)
    double cpu_seconds = 0;  // user and system time of all its threads
    long voluntary_switches = 0;
    // read() and write() calls of the whole process so far (/proc/PID/io; 0 where it is not readable).
    long read_calls = 0;
    long write_calls = 0;
};

// Reads /proc for a live process; nullopt when it is gone.
std::optional<ProcessSample> SampleProcess(pid_t pid);
// The same for the process and all its descendants together (a program that forks or runs
// threads to do its work); nullopt when the process is gone.
std::optional<ProcessSample> SampleTree(pid_t pid);

// The process and its descendants' peak resident memory (VmHWM) added up, in MB.
std::optional<double> TreePeakResidentMB(pid_t pid);

// The most memory the process has had resident so far (VmHWM), in MB of 2^20 bytes.
std::optional<double> PeakResidentMB(pid_t pid);

// CPU seconds per wall second and voluntary switches per second between two samples.
struct WaitCost {
    double cpu_per_second = 0;
    double switches_per_second = 0;
};
WaitCost CostBetween(const ProcessSample& from, const ProcessSample& to);

// A child process that spins on the clock for a given time, the way a program waits that polls
// the time of day in a loop.
class BusyLoop {
  public:
    explicit BusyLoop(double seconds);
    ~BusyLoop();
    BusyLoop(const BusyLoop&) = delete;
    BusyLoop& operator=(const BusyLoop&) = delete;
    // Waits for the loop to end and returns what it cost.
    WaitCost Finish();

  private:
    pid_t m_pid = -1;
    double m_start = 0;
};

}  // namespace krx::bench
