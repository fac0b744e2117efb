// DEFAULT.DAT: twelve lines of configuration, one value each.
#pragma once
#include "commons/shared_state.hpp"
#include "platform/files.hpp"

namespace krx {

// Reads DEFAULT.DAT as the main menu does at start-up: every line stripped of blanks, the named
// values copied and DEFAULTSLOADED set. False (named values untouched) when the file cannot be
// opened or holds fewer than twelve lines; entries read before it ended keep their values.
bool LoadDefaults(SharedState& G, FileStore& files);

// Copies G.DEFAULT entries 1..12 to the named values (line 11 goes to G.PAUSE).
void CopyDefaultsToNamed(SharedState& G);

}  // namespace krx
