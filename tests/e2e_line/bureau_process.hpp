// krx-bureau started for a test: the pseudo-terminal it serves and its log, stopped at the end.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace krx::e2e {

class BureauProcess {
  public:
    // Starts krx-bureau with these options and waits for the path it serves on.
    explicit BureauProcess(const std::vector<std::string>& options);
    ~BureauProcess();
    BureauProcess(const BureauProcess&) = delete;
    BureauProcess& operator=(const BureauProcess&) = delete;

    const std::string& device() const { return m_device; }
    // Ends it (SIGTERM) and returns its exit status, or nothing when it had to be killed.
    std::optional<int> Stop();

  private:
    pid_t m_pid = -1;
    std::string m_device;
};

}  // namespace krx::e2e
