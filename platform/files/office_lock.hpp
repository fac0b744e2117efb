// One running copy of the system per office folder: two copies there would each load the request
// files, and the one that leaves last would silently undo the other's requests. The lock is an
// exclusive flock on KRX.LCK in the folder, which holds the process id of the copy running there
// and is its owner's only (0600).
// The kernel lets go of a flock when its process ends in any way, so a crashed or killed copy never
// leaves the folder locked. Ended by a signal, the copy lets go of it as the last of its clean-ups
// (process_ending.hpp); the file stays, as it does at every end.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>

namespace krx {

inline constexpr const char* kOfficeLockName = "KRX.LCK";

class OfficeLock {
  public:
    ~OfficeLock();
    OfficeLock(const OfficeLock&) = delete;
    OfficeLock& operator=(const OfficeLock&) = delete;

    struct Result {
        // Held while it lives; also nothing when the folder gives no lock file at all (a
        // read-only folder), which is no reason to refuse the system.
        std::unique_ptr<OfficeLock> lock;
        // Another copy runs in the folder.
        bool in_use = false;
        // That copy's process id, 0 when it cannot be read.
        pid_t holder = 0;
        // Without a lock and not in use: why, for the start-up report ("KRX.LCK cannot be made in
        // /srv/office (Read-only file system); a second copy started there would not be kept out").
        std::string problem;
    };
    static Result Take(const std::string& folder);

  private:
    explicit OfficeLock(int fd) : m_fd(fd) {}
    int m_fd;
};

// "The system is already in use in this folder (process 1234)".
std::string InUseMessage(const OfficeLock::Result& taken);

}  // namespace krx
