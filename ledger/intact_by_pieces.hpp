// A ledger checked in pieces side by side, for speed: each line needs only the chain value and
// number of the line before it, and those are in the file, so a ledger of a million events is
// checked in well under a second on a machine of a few cores. It only ever says "intact": a piece
// that finds anything amiss (a line cut short among them) leaves the ledger to the reading in
// order (ledger_verify.cpp), which tells what happened to each line at fault.
#pragma once
#include <optional>
#include <string_view>

#include "ledger/ledger_verify.hpp"

namespace krx {

// Whether the ledger text is intact, found by pieces side by side; nothing when it is not, or when
// it is too small to be worth the threads. cores: 0, one per core for a ledger of more than a few
// megabytes; 1, none.
std::optional<LedgerVerdict> IntactBySides(std::string_view text, std::string_view key,
                                           const std::optional<NotedChain>& noted, unsigned cores);

}  // namespace krx
