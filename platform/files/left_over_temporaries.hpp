// The hidden temporaries of the atomic writes (atomic_write.cpp): .NAME.XXXXXX beside the target
// NAME, where mkstemp puts six letters or digits in place of the Xs. A copy of the system killed
// while it writes leaves its temporary behind, a whole copy of the file it was writing; at start the
// ones that no running copy owns are removed. A temporary is owned while its writer holds an flock
// on it, so a folder shared by two offices loses nothing that one of them is writing.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krx {

// The name mkstemp is given for a temporary of the file `name`: ".NAME.XXXXXX".
std::string TemporaryNamePattern(const std::string& name);

// NAME when the entry is exactly the name of a temporary of NAME (a dot, NAME, a dot and six
// letters or digits); nothing for any other name.
std::optional<std::string> TemporaryTarget(std::string_view entry);

struct SweptTemporaries {
    // The paths removed.
    std::vector<std::string> removed;
    // "PATH: reason" for each one that could not be removed.
    std::vector<std::string> failed;
};

// Removes from the folder every temporary whose target `own` accepts, when it is a regular file
// (never a link, a folder or anything else) that no process holds. A folder that is not there or
// cannot be read is left alone.
SweptTemporaries RemoveLeftOverTemporaries(const std::string& folder,
                                           const std::function<bool(const std::string&)>& own);

}  // namespace krx
