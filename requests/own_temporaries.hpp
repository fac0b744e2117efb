// The files this system writes atomically, and at start the temporaries of those writes that a copy
// killed while it wrote left behind (platform/files/left_over_temporaries.hpp). Each is a whole
// copy of a request file, with consumers' numbers in it; only names of the system's own files are
// ever removed, in the office folder and in the folders of the drive letters.
#pragma once
#include <string>
#include <vector>

#include "platform/files/files.hpp"

namespace krx {

// A name the system writes atomically: the request files and their .BAK, their copies kept aside
// (CLIENT.DAT.damaged, CLIENT.DAT.save and the numbered ones up to .99), DEFAULT.DAT.
bool IsOwnFileName(const std::string& name);

// Removes the left-over temporaries of the system's own files from the office folder and the
// folders of drives A to E. To be called with the office lock held, which proves that no other copy
// runs in the office folder. Returns what the start-up report says of it: nothing when there were
// none, else how many were removed and each one that could not be.
std::vector<std::string> RemoveOwnLeftOvers(const FileStore& files);

}  // namespace krx
