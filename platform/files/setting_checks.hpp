// What the start-up report says of the settings that lead to files and folders, found before any
// program needs them: a printer file whose folder is not there (or a printer device that is not),
// a drive letter whose folder is not there, and a permissible purpose asked for on the access form
// while no inquiry ledger is kept to record it. Only what a look at the folder tells for certain:
// nothing is created or opened.
#pragma once
#include <string>
#include <vector>

#include "platform/base/settings.hpp"

namespace krx {

// One sentence per problem, in the order LPT1 ... LPT9, A ... E, PURPOSE. Relative paths are taken
// from the working directory, as the printers and the request files take them.
std::vector<std::string> FileSettingProblems(const Settings& settings);

}  // namespace krx
