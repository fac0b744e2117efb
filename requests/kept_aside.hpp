// A request file that did not load is copied aside before anything can replace it: NAME.damaged
// beside it (NAME.damaged.2 and on when that name holds another damaged file), owner-only, created
// anew and never overwritten. The same damaged bytes are kept once. The copy is made a piece at a
// time, so a damaged file of any size is kept whole.
#pragma once
#include <string>
#include <vector>

#include "platform/files/files.hpp"

namespace krx {

// How many copies of one file a series holds at most (NAME.damaged.99).
inline constexpr int kMostKeptCopies = 99;

// Where a name stands in the series of copies that begins with first: 1 for first itself
// (CLIENT.DAT.save), n for first.n (CLIENT.DAT.save.2 up to .99), 0 for any other name.
int KeptCopyNumber(const std::string& name, const std::string& first);

struct KeptAside {
    // The name of the copy as the programs write names (B:CLIENT.DAT.damaged); "" when none was made.
    std::string name;
    FileResult result;
};

// Copies the file aside; a file that cannot be read leaves nothing to keep (result says why).
KeptAside KeepAside(FileStore& files, const std::string& name);

// When a request file cannot be written as the process ends, its lines are saved in the office
// folder instead, under the file's own name with .save (CLIENT.DAT.save, then .save.2 and on),
// owner-only and created anew, so a later ending never overwrites what an earlier one saved.
KeptAside SaveInstead(FileStore& files, const std::string& name, const std::vector<std::string>& lines);

// A sentence for the start-up report for each request file whose saved copies (NAME.save and on)
// are in the office folder: what was keyed then is there and nowhere else until it is keyed again.
std::vector<std::string> SavedCopiesReport(FileStore& files);

}  // namespace krx
