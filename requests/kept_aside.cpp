#include "requests/kept_aside.hpp"

#include <cerrno>

namespace krx {
namespace {

constexpr int kMostCopies = 99;

// The n-th name of a series of copies: NAME.damaged, NAME.damaged.2, ...
std::string Numbered(const std::string& first, int n) {
    return n > 1 ? first + "." + std::to_string(n) : first;
}

}  // namespace

KeptAside KeepAside(FileStore& files, const std::string& name) {
    FileBytes damaged = files.ReadBytes(name);
    if (!damaged.bytes) return {"", damaged.result};
    for (int n = 1; n <= kMostCopies; ++n) {
        std::string copy = Numbered(name + ".damaged", n);
        FileBytes there = files.ReadBytes(copy);
        if (there.bytes && *there.bytes == *damaged.bytes) return {copy, {}};
        if (there.bytes || there.result.error != ENOENT) continue;  // the name holds something else
        FileResult made = files.CreateNew(copy, *damaged.bytes, 0600);
        if (made.ok()) return {copy, made};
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
    for (int n = 1; n <= kMostCopies; ++n) {
        std::string copy = Numbered(base + ".save", n);
        made = files.CreateNew(copy, bytes, 0600);
        if (made.ok()) return {copy, made};
        if (made.error != EEXIST) return {"", made};
    }
    return {"", made};
}

}  // namespace krx
