// Process ids as lock files hold them.
#pragma once
#include <sys/types.h>

#include <string_view>

namespace krx {

// The process id a lock file's text names: decimal digits with blanks or a line end around them,
// within 1 to the largest pid_t. 0 for anything else (no number, a sign, trailing text, a number
// too large), which names no process: kill() must never see 0 or a negative id, which stand for
// process groups.
pid_t ParseProcessId(std::string_view text);

}  // namespace krx
