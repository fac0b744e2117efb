// The command line's options, answered before anything needs a terminal: -h or --help and -V or
// --version on standard output; any other argument that begins with "-" is a usage error, told on
// standard error with the usage. The rest of the command line is words (a run mode for krx0).
#pragma once
#include <optional>

namespace krx {

// The exit status when the command line has been answered here (0 for help and version, 2 for a
// usage error); nothing when the program is to run.
std::optional<int> AnswerCommandLine(int argc, char** argv);

}  // namespace krx
