// Where the installed screens and help text are: share/krx beside the folder of the running
// executable (../share/krx from bin/, wherever the package or `cmake --install` put it, and the
// build tree's own copy for a built program), else the folder the build was configured for.
#pragma once
#include <string>

namespace krx {

std::string InstalledDataDir();

// The path made absolute against the working folder (for messages that say where something was
// looked for); unchanged when it is absolute already.
std::string AbsolutePath(const std::string& path);

}  // namespace krx
