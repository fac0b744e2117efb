#include "tests/reliability/ser2net_server.hpp"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace krx::e2e {
namespace {

// A port nobody listens on now (the system's choice for a socket bound to port 0).
int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), len);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Whether a socket listens on 127.0.0.1:port, from the kernel's table (connecting to find out
// would open the device behind it).
bool Listening(int port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    char wanted[32];
    std::snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        if (local == wanted && state == "0A") return true;
    }
    return false;
}

}  // namespace

std::string Ser2netServer::Program() {
    for (const char* path : {"/usr/sbin/ser2net", "/usr/bin/ser2net"})
        if (::access(path, X_OK) == 0) return path;
    return "";
}

Ser2netServer::Ser2netServer(const std::string& device, const std::string& folder) {
    m_port = FreePort();
    std::string config = folder + "/ser2net.yaml";
    {
        std::ofstream out(config);
        out << "%YAML 1.1\n---\n"
               "connection: &krx\n"
               "  accepter: tcp,127.0.0.1,"
            << m_port
            << "\n"
               "  connector: serialdev,"
            << device
            << ",1200e71,local\n"
               "  options:\n"
               "    kickolduser: true\n";
    }
    std::string program = Program(), log = folder + "/ser2net.log", pid_file = folder + "/ser2net.pid";
    m_pid = ::fork();
    if (m_pid == 0) {
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(out, 2);
        // -n: in the foreground; -u: no lock files of its own (the test owns the device); -P: its
        // process id file in the test's folder, not in /run.
        ::execl(program.c_str(), program.c_str(), "-n", "-u", "-c", config.c_str(), "-P", pid_file.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!Listening(m_port)) {
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            throw std::runtime_error("ser2net ended at its start; see " + log);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            Kill();
            throw std::runtime_error("ser2net does not listen; see " + log);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void Ser2netServer::Kill() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

Ser2netServer::~Ser2netServer() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Kill();
}

}  // namespace krx::e2e
