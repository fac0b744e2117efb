// The process id in a lock file, written by any program on the machine (the serial port locks in
// the shared lock folder, the office folder's lock): it is a valid positive id or none, never a
// number that kill() would take for a process group.
#include <limits>
#include <string>

#include "platform/base/process_id.hpp"
#include "platform/ports/serial_lock.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view contents(reinterpret_cast<const char*>(data), size);
    for (pid_t pid : {krx::ParseProcessId(contents), krx::LockOwnerOf(contents)})
        if (pid < 0) __builtin_trap();
    pid_t text = krx::ParseProcessId(contents);
    if (text > 0 && contents.find(std::to_string(text)) == std::string_view::npos) __builtin_trap();
    return 0;
}
