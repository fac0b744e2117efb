// The lock file that serial programs on the machine agree on: LCK..<device name> in the lock folder,
// holding the owner's process id as ten characters and a line end. A lock whose process has gone, or
// that names no valid process id, is stale and is taken over in one step (a complete lock file
// renamed over it, then read back); two takers of one stale lock take turns through a flock on it,
// so only one of them gets the port. The lock folder is shared with other users: the temporary is
// created exclusively under a name no one can guess. The lock is released when the object goes.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/ports/serial.hpp"

namespace krx {

class PortLock {
  public:
    ~PortLock();
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // Locks the device in lock_dir, under the name of what its path resolves to (a link such as
    // /dev/serial/by-id/... locks the device it leads to). InUse when a live process holds it. A lock
    // folder that is missing or not writable is no reason to refuse the port: the result then holds
    // no lock, Ok, and the reason in detail.
    struct Result {
        std::unique_ptr<PortLock> lock;
        SerialStatus status = SerialStatus::Ok;
        std::string detail;
    };
    static Result Take(const std::string& lock_dir, const std::string& device_path);

    const std::string& path() const { return m_path; }

  private:
    explicit PortLock(std::string path);
    std::string m_path;
    // Where a signal that ends the program finds the lock file to remove.
    int m_release_slot;
};

// The lock file's name for a device path: LCK.. and the path after /dev/ with "/" made "_"
// (LCK..ttyUSB0, LCK..pts_3), or LCK.. and the last part of a path elsewhere.
std::string LockFileName(const std::string& device_path);
// The device a path leads to, links resolved; the path itself when it cannot be resolved.
std::string LockedDevice(const std::string& device_path);

// The process id a lock file's contents name (text, or a binary int as some old tools wrote it);
// 0 when they name no valid process id.
pid_t LockOwnerOf(std::string_view contents);

}  // namespace krx
