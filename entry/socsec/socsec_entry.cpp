/*
 * Sets up the shared list entry program for social security numbers. The run mode is read once, at
 * construction, so a later change of G.MODE leaves the screen number as it is.
 */
#include "entry/socsec/socsec_entry.hpp"

namespace krx {
namespace {

ListEntryKind SocsecKind(const SharedState& G) {
    ListEntryKind k;
    k.title = "SOCIAL SECURITY (DTEC) SCREEN";
    k.screen_number = G.MODE == "DTEC" ? 1 : 3;
    k.form = &SocsecForm();
    k.entries = &SharedState::SOCSEC;
    k.loaded = &SharedState::SOCSECLOADED;
    k.file = &SharedState::SOCSECFILE;
    k.access = "SOCSEC";
    k.shape = kSocsecEntries;
    k.bare_masks = {"-  -"};
    return k;
}

}  // namespace

SocsecEntry::SocsecEntry(Platform& platform, SharedState& g) : ListEntry(platform, g, SocsecKind(g)) {}

}  // namespace krx
