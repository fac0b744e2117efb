// The six programs of the system, made by their id.
#pragma once
#include "commons/launcher.hpp"

namespace krx {

std::unique_ptr<Program> MakeProgram(ProgramId id, Platform& sys, SharedState& G);

// The program a started name stands for: krx0 ... krx5 (any case, any folder); KRX0 otherwise.
ProgramId ProgramForName(const std::string& argv0);

}  // namespace krx
