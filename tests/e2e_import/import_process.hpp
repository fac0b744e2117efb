// krx-import run as a process in a folder, as an operator runs it there.
#pragma once
#include <string>
#include <vector>

namespace krx::e2e {

struct CommandRun {
    int status = -1;  // the exit status; -1 when it did not end by itself
    std::string out, err;
};

// Runs the built krx-import with these arguments in the folder, without input, and waits for it.
CommandRun RunImportCommand(const std::string& folder, const std::vector<std::string>& args);

}  // namespace krx::e2e
