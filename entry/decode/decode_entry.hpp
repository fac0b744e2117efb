// KRX2, the subscriber decode entry: up to 15 subscriber codes in G.DECODE and DECODE.DAT.
#pragma once
#include "entry/common/list_entry.hpp"

namespace krx {

class DecodeEntry final : public ListEntry {
  public:
    DecodeEntry(Platform& platform, SharedState& g);
};

}  // namespace krx
