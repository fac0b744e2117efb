/*
 * Clears away temporary files that interrupted saves left behind and words the result for a
 * report. The folders come from resolving the lock file and CLIENT.DAT on drives A to E, and each
 * is swept with IsOwnFileName as the test for which names belong to these programs. The report
 * stays empty when nothing was removed and nothing failed.
 */
#include "requests/own_temporaries.hpp"

#include <algorithm>

#include "platform/files/left_over_temporaries.hpp"
#include "requests/kept_aside.hpp"

namespace krx {
namespace {

const char* const kRequestFiles[] = {"CLIENT", "DECODE", "SOCSEC"};

// The folder a file name of the programs lands in.
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    // A file directly under the root keeps "/" as its folder: for "/KRX.LCK" the slash is at 0 and
    // one character is taken, where a length of 0 would give "".
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

// A path as the report names it: relative ones without a leading "./".
std::string Shown(const std::string& path) { return path.rfind("./", 0) == 0 ? path.substr(2) : path; }

}  // namespace

bool IsOwnFileName(const std::string& name) {
    if (name == "DEFAULT.DAT") return true;
    for (const char* stem : kRequestFiles) {
        std::string file = std::string(stem) + ".DAT";
        if (name == file || name == std::string(stem) + ".BAK") return true;
        for (const char* copies : {".damaged", ".save"})
            if (KeptCopyNumber(name, file + copies)) return true;
    }
    return false;
}

std::vector<std::string> RemoveOwnLeftOvers(const FileStore& files) {
    std::vector<std::string> folders{FolderOf(files.Resolve("KRX.LCK"))};
    for (char drive = 'A'; drive <= 'E'; ++drive) {
        std::string folder = FolderOf(files.Resolve(std::string(1, drive) + ":CLIENT.DAT"));
        // Several drives may resolve to one folder; listing it once keeps a file that cannot be
        // removed from being reported twice.
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    std::vector<std::string> removed, report;
    for (const std::string& folder : folders) {
        SweptTemporaries swept = RemoveLeftOverTemporaries(folder, IsOwnFileName);
        for (const std::string& path : swept.removed) removed.push_back(Shown(path));
        for (const std::string& why : swept.failed)
            report.push_back("A temporary file left by a save that was cut short could not be removed: " +
                             Shown(why));
    }
    if (removed.empty()) return report;
    std::string names;
    const size_t named = 3;
    // Two names read "a and b", three "a, b and c", and five "a, b, c and 2 more": " and " goes
    // before a name only when it is the last of all those removed.
    for (size_t i = 0; i < removed.size() && i < named; ++i)
        names += (i == 0 ? "" : i + 1 == removed.size() ? " and " : ", ") + removed[i];
    if (removed.size() > named) names += " and " + std::to_string(removed.size() - named) + " more";
    std::string count = removed.size() == 1 ? "a temporary file left by a save that was cut short"
                                            : std::to_string(removed.size()) +
                                                  " temporary files left by saves that were cut short";
    // Put at the front, so what was removed is told before the failures gathered above.
    report.insert(report.begin(), "Removed " + count + ": " + names);
    return report;
}

}  // namespace krx
