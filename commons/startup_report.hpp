// The start-up report: what the system could not use as it started (a key of krx.conf that is not
// a setting, a DEFAULT.DAT value outside the defaults editor's rules), one plain sentence each, on
// a screen of its own that waits for a key. The system then goes on without what is named there.
#pragma once
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace krx {

// Shows the problems (nothing at all when there are none) and waits for a key.
void ShowStartupReport(Platform& sys, const std::vector<std::string>& problems);

}  // namespace krx
