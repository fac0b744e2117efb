// The DEFAULT.DAT values a call uses, checked against the defaults editor's rules before the port
// opens. A value the editor would refuse or cannot hold (an 11-character member number, a time-out
// of "100", a dial type "X") was either taken as empty when the file was read or kept as it is;
// either way the call would go out with something the office never set, so it stops and names the
// setting and the value instead.
#pragma once
#include <optional>

#include "commons/defaults_rules.hpp"
#include "commons/shared_state.hpp"
#include "platform/files/files.hpp"

namespace krx {

// The first of the values lines 4 to 11 that the call uses (the dial type only when the modem
// dials) that DEFAULT.DAT holds and the editor would refuse. A line counts only while the value in
// force is the one the file gave (the same text, or empty where the file's was taken as empty), so
// a value put right in the defaults editor of this session is not refused for what the file held.
std::optional<RuleRefusal> RefusedCallDefault(const SharedState& G, FileStore& files);

// For an access form field left empty that starts from DEFAULT.DAT line `line` (1 to 3): the
// file's value, when reading it took it as empty for its length or its characters.
std::optional<RuleRefusal> RefusedFormDefault(FileStore& files, size_t line);

}  // namespace krx
