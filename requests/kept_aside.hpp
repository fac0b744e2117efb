// A request file that did not load is copied aside before anything can replace it: NAME.damaged
// beside it (NAME.damaged.2 and on when that name holds another damaged file), owner-only, created
// anew and never overwritten. The same damaged bytes are kept once.
#pragma once
#include <string>

#include "platform/files.hpp"

namespace krx {

struct KeptAside {
    // The name of the copy as the programs write names (B:CLIENT.DAT.damaged); "" when none was made.
    std::string name;
    FileResult result;
};

// Copies the file aside; a file that cannot be read leaves nothing to keep (result says why).
KeptAside KeepAside(FileStore& files, const std::string& name);

}  // namespace krx
