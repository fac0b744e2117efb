/*
 * Sets up the shared list entry program for subscriber decodes, using pointers to SharedState
 * members to tell it which entries, loaded flag and file name to work on.
 */
#include "entry/decode/decode_entry.hpp"

namespace krx {
namespace {

ListEntryKind DecodeKind() {
    ListEntryKind k;
    k.title = "SUBSCRIBER DECODE SCREEN";
    k.screen_number = 2;
    k.form = &DecodeForm();
    k.entries = &SharedState::DECODE;
    k.loaded = &SharedState::DECODELOADED;
    k.file = &SharedState::DECODEFILE;
    k.access = "DECODE";
    k.shape = kDecodeEntries;
    return k;
}

}  // namespace

DecodeEntry::DecodeEntry(Platform& platform, SharedState& g) : ListEntry(platform, g, DecodeKind()) {}

}  // namespace krx
