// Runs the system: one program at a time, each a fresh object, the shared state handed from one
// to the next, until a program ends the system. What the settings could not use is reported first.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "commons/program.hpp"

namespace krx {

using ProgramFactory = std::function<std::unique_ptr<Program>(ProgramId, Platform&, SharedState&)>;

// How the system ended.
struct SystemEnd {
    // The signal that asked the process to end (a hang-up, a termination), 0 for an ordinary end.
    // The entry function ends the process by it once the terminal is restored.
    int signal = 0;
    // What the operator should read once the terminal is restored ("" for nothing).
    std::string note;
};

// Runs from the first program until the system ends. The command line goes to the first program.
SystemEnd RunSystem(Platform& sys, SharedState& G, ProgramId first, const std::string& command_line,
                    const ProgramFactory& make);

const char* ProgramName(ProgramId id);

}  // namespace krx
