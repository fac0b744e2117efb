// Debian's ser2net serving a device on a free TCP port of the loopback address, raw (no telnet),
// run in the foreground with a configuration file of its own for one test and stopped afterwards.
#pragma once
#include <sys/types.h>

#include <string>

namespace krx::e2e {

class Ser2netServer {
  public:
    // The ser2net program, or "" when it is not installed.
    static std::string Program();

    // Serves `device` at 1200 baud, 7E1, modem lines ignored. Throws std::runtime_error when it
    // does not start listening within a few seconds.
    Ser2netServer(const std::string& device, const std::string& folder);
    ~Ser2netServer();
    Ser2netServer(const Ser2netServer&) = delete;
    Ser2netServer& operator=(const Ser2netServer&) = delete;

    int port() const { return m_port; }
    // "127.0.0.1:PORT"
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    // Ends it at once, as a server that loses power or its network.
    void Kill();

  private:
    pid_t m_pid = -1;
    int m_port = 0;
};

}  // namespace krx::e2e
