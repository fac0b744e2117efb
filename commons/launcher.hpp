// Runs the system: one program at a time, each a fresh object, the shared state handed from one
// to the next, until a program ends the system. What the settings could not use is reported first.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "commons/program.hpp"

namespace krx {

using ProgramFactory = std::function<std::unique_ptr<Program>(ProgramId, Platform&, SharedState&)>;

// Runs from the first program until the system ends. The command line goes to the first program.
void RunSystem(Platform& sys, SharedState& G, ProgramId first, const std::string& command_line,
               const ProgramFactory& make);

const char* ProgramName(ProgramId id);

}  // namespace krx
