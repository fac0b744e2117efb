/*
 * Runs socat and cat as child processes to send a file's bytes through a pair of joined
 * pseudo-terminals. Both classes start their child with Spawn and keep its pid, which their
 * destructors hand to Stop. PtyPair returns from its constructor once both links are there, so a
 * CatInto can then open either side as its device.
 */
#include "bench/pty_pair.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

#include "bench/proc_stats.hpp"

namespace krx::bench {
namespace {

pid_t Spawn(std::vector<std::string> args, int out_fd = -1) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (out_fd >= 0) ::dup2(out_fd, 1);
        // An exec that fails ends the child with 127 and no message, so a missing socat is noticed
        // only when PtyPair's wait runs out.
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 2);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

bool Exists(const std::string& path) {
    struct stat st {};
    // stat follows the link, so a link whose terminal is gone does not count.
    return ::stat(path.c_str(), &st) == 0;
}

// Ends a child: SIGTERM, then SIGKILL when it lingers.
void Stop(pid_t pid) {
    // CatInto::Wait sets the pid to -1 once the child is reaped, and kill with -1 would signal
    // every process it may reach.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
        ::usleep(10000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

}  // namespace

PtyPair::PtyPair(const std::string& folder, const std::string& name)
    : m_a(folder + "/" + name + "-A"), m_b(folder + "/" + name + "-B") {
    m_pid = Spawn({"socat", "pty,raw,echo=0,link=" + m_a, "pty,raw,echo=0,link=" + m_b});
    double deadline = WallNow() + 5;
    while (!(Exists(m_a) && Exists(m_b))) {
        if (WallNow() > deadline) throw std::runtime_error("socat made no pseudo-terminal pair");
        ::usleep(2000);
    }
}

PtyPair::~PtyPair() { Stop(m_pid); }

CatInto::CatInto(const std::string& file, const std::string& device) {
    int fd = ::open(device.c_str(), O_WRONLY | O_NOCTTY);
    if (fd < 0) throw std::runtime_error("cannot open " + device);
    m_pid = Spawn({"cat", file}, fd);
    ::close(fd);
}

CatInto::~CatInto() { Stop(m_pid); }

bool CatInto::Wait(double timeout) {
    double deadline = WallNow() + timeout;
    while (m_pid > 0) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return true;
        }
        if (WallNow() > deadline) return false;
        ::usleep(2000);
    }
    return true;
}

}  // namespace krx::bench
