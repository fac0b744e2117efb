// KRX3, the social security (DTEC) entry: KRX2's shape with up to 15 social security numbers in
// G.SOCSEC and SOCSEC.DAT. An entry left as its bare "-  -" is made empty; the start-up screen is
// number 1 in the DTEC run mode and 3 otherwise.
#pragma once
#include "entry/common/list_entry.hpp"

namespace krx {

class SocsecEntry final : public ListEntry {
  public:
    SocsecEntry(Platform& platform, SharedState& g);
};

}  // namespace krx
