// The system's words for an error number, and writing a whole buffer to a descriptor: shared by the
// devices, the files and the terminal guard.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace krx {

// "what: <the system's text for error>".
std::string ErrnoText(const std::string& what, int error);

// Writes every byte, again after an interrupting signal; false when the descriptor reports an error
// or takes nothing (errno tells why). Async-signal-safe.
bool WriteAll(int fd, const char* data, size_t len);
inline bool WriteAll(int fd, std::string_view data) { return WriteAll(fd, data.data(), data.size()); }

// WriteAll for a descriptor that may be non-blocking: while it has no room, waits up to wait_ms for
// some and tries again. After an interrupting signal or such a wait, give_up (when given) decides:
// true ends the write with false, so a signal that asks the process to stop is not held up.
bool WriteAllWaiting(int fd, std::string_view data, int wait_ms, const std::function<bool()>& give_up = {});

}  // namespace krx
