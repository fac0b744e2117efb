// The start-up report: what the system found as it started that the operator should know of (a key
// of krx.conf that is not a setting, a DEFAULT.DAT value outside the defaults editor's rules, a
// request file long unchanged), one plain sentence each, on a screen of its own that waits for a
// key. Each sentence says what the system does about it: leaves a setting out, uses the built-in
// value, removes a file or just names it.
#pragma once
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace krx {

// Shows the problems (nothing at all when there are none) and waits for a key.
void ShowStartupReport(Platform& sys, const std::vector<std::string>& problems);

}  // namespace krx
