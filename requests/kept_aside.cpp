/*
 * Keeps copies of request files under numbered names and reports the saved ones. KeepAside and
 * SaveInstead walk the same series from 1 to 99 and let the creation of the file decide whether a
 * name is free, so no separate check can go stale in between. Only EEXIST moves them on to the
 * next name; another error ends the attempt with an empty name.
 */
#include "requests/kept_aside.hpp"

#include <algorithm>
#include <cerrno>

namespace krx {
namespace {

// The n-th name of a series of copies: NAME.damaged, NAME.damaged.2, ...
std::string Numbered(const std::string& first, int n) {
    return n > 1 ? first + "." + std::to_string(n) : first;
}

}  // namespace

int KeptCopyNumber(const std::string& name, const std::string& first) {
    if (name == first) return 1;
    // The length test leaves at least one character after the dot, so digits[0] below exists.
    if (name.size() <= first.size() + 1 || name.compare(0, first.size() + 1, first + ".") != 0) return 0;
    std::string digits = name.substr(first.size() + 1);
    if (digits.size() > 2 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    // At most two digits get here, so stoi cannot throw. After "CLIENT.DAT.save", ".12" gives 12,
    // while ".1", ".02" and ".100" give 0.
    int n = std::stoi(digits);
    return n >= 2 && n <= kMostKeptCopies ? n : 0;
}

KeptAside KeepAside(FileStore& files, const std::string& name) {
    for (int n = 1; n <= kMostKeptCopies; ++n) {
        std::string copy = Numbered(name + ".damaged", n);
        // Compared before copying, so loading the same damaged file again finds its earlier copy
        // and uses up no new name.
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
    // Drive and folders are dropped: "B:CLIENT.DAT" is saved as "CLIENT.DAT.save".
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

std::vector<std::string> SavedCopiesReport(FileStore& files) {
    std::vector<std::string> report;
    for (const char* name : {"CLIENT.DAT", "DECODE.DAT", "SOCSEC.DAT"}) {
        const std::string first = std::string(name) + ".save";
        int copies = 0;
        while (copies < kMostKeptCopies && files.ReadText(Numbered(first, copies + 1), 1).text) ++copies;
        if (copies == 0) continue;
        // Three copies read "CLIENT.DAT.save and 2 copies after it keep".
        std::string which = copies == 1 ? first + " keeps"
                                        : first + " and " + std::to_string(copies - 1) +
                                              (copies == 2 ? " copy" : " copies") + " after it keep";
        report.push_back(
            which + " what was keyed when the system was ended from outside and did not go into " + name +
            "; key it again from there, then remove " + (copies == 1 ? "the file" : "the files"));
    }
    return report;
}

}  // namespace krx
