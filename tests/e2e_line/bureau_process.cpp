/*
 * Runs krx-bureau as a child process for the length of a test. The constructor returns only when
 * the child has printed the path it serves, so a caller can put that path in its setup at once.
 * Stop, called by the test or by the destructor, ends the child and reaps it.
 */
#include "tests/e2e_line/bureau_process.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace krx::e2e {

BureauProcess::BureauProcess(const std::vector<std::string>& options) {
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    std::vector<std::string> args = {KRX_BUREAU_PROGRAM};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // Its first line is the path of the pseudo-terminal it serves.
    std::string line;
    char c;
    pollfd p{out[0], POLLIN, 0};
    // Ten seconds is the limit for each byte; a timeout or the child's end leaves the line without
    // its newline.
    while (line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0 && ::read(out[0], &c, 1) == 1)
        line += c;
    ::close(out[0]);
    if (line.empty() || line.back() != '\n')
        throw std::runtime_error("krx-bureau did not say where it serves");
    line.pop_back();
    m_device = line;
}

std::optional<int> BureauProcess::Stop() {
    if (m_pid <= 0) return std::nullopt;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    // Allows about two seconds, 100 waits of 20 ms, before SIGKILL.
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // Makes a second Stop return at once.
            m_pid = -1;
            return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
        }
        ::usleep(20000);
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    return std::nullopt;
}

BureauProcess::~BureauProcess() { Stop(); }

}  // namespace krx::e2e
