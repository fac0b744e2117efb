#include "requests/kept_aside.hpp"

#include <cerrno>

namespace krx {
namespace {

// The n-th name of a series of copies: NAME.damaged, NAME.damaged.2, ...
std::string Numbered(const std::string& first, int n) {
    return n > 1 ? first + "." + std::to_string(n) : first;
}

}  // namespace

KeptAside KeepAside(FileStore& files, const std::string& name) {
    for (int n = 1; n <= kMostKeptCopies; ++n) {
        std::string copy = Numbered(name + ".damaged", n);
        if (files.SameBytes(name, copy)) return {copy, {}};
        FileResult made = files.CopyNew(name, copy, 0600);
        if (made.ok()) return {copy, made};
        // EEXIST: the name holds something else, and the next is tried.
        if (made.error != EEXIST) return {"", made};
    }
    return {"", {EEXIST, files.Resolve(name + ".damaged")}};
}

KeptAside SaveInstead(FileStore& files, const std::string& name, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    size_t drive = name.find(':');
    std::string base = drive == std::string::npos ? name : name.substr(drive + 1);
    size_t slash = base.rfind('/');
    if (slash != std::string::npos) base = base.substr(slash + 1);
    FileResult made;
    for (int n = 1; n <= kMostKeptCopies; ++n) {
        std::string copy = Numbered(base + ".save", n);
        made = files.CreateNew(copy, bytes, 0600);
        if (made.ok()) return {copy, made};
        if (made.error != EEXIST) return {"", made};
    }
    return {"", made};
}

}  // namespace krx
