#include "platform/files/left_over_temporaries.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace krx {
namespace {

constexpr std::string_view kRandomPart = "XXXXXX";

// The characters mkstemp draws the random part from.
bool IsRandomCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The entries of the folder that are temporaries of files `own` accepts.
std::vector<std::string> Candidates(int folder, const std::function<bool(const std::string&)>& own) {
    std::vector<std::string> names;
    int listing = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (listing < 0) return names;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        auto target = TemporaryTarget(entry->d_name);
        if (target && own(*target)) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::string TemporaryNamePattern(const std::string& name) {
    return "." + name + "." + std::string(kRandomPart);
}

std::optional<std::string> TemporaryTarget(std::string_view entry) {
    const size_t tail = kRandomPart.size() + 1;
    if (entry.size() < 2 + tail || entry[0] != '.' || entry[entry.size() - tail] != '.') return std::nullopt;
    std::string_view random = entry.substr(entry.size() - kRandomPart.size());
    if (!std::all_of(random.begin(), random.end(), IsRandomCharacter)) return std::nullopt;
    return std::string(entry.substr(1, entry.size() - 1 - tail));
}

SweptTemporaries RemoveLeftOverTemporaries(const std::string& folder,
                                           const std::function<bool(const std::string&)>& own) {
    SweptTemporaries swept;
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (dir < 0) return swept;
    for (const std::string& name : Candidates(dir, own)) {
        std::string path = folder + "/" + name;
        // O_NOFOLLOW: a link under a temporary's name is not ours, nor is what it leads to.
        int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        // The flock of a copy that is writing it right now, here or in another office sharing the folder.
        bool owned = regular && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (regular && !owned) {
            if (::unlinkat(dir, name.c_str(), 0) == 0)
                swept.removed.push_back(path);
            else
                swept.failed.push_back(path + ": " + std::strerror(errno));
        }
        ::close(fd);
    }
    ::close(dir);
    return swept;
}

}  // namespace krx
