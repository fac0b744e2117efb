/*
 * Opens the office and drive folders once and finds which of them holds a file that a setting
 * names. The constructor fills m_folders through Add, office folder first, and Locate compares
 * real paths against that list, so links and ".." in the folder part of a setting do not hide
 * where the file lies.
 */
#include "retention/office_folders.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace krx {
namespace {

std::optional<std::string> RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return std::nullopt;
    std::string text = real;
    std::free(real);
    return text;
}

bool Within(const std::string& path, const std::string& folder) {
    if (path == folder) return true;
    // The slash at the end keeps "/office2" from counting as inside "/office".
    std::string base = folder == "/" ? folder : folder + "/";
    return path.compare(0, base.size(), base) == 0;
}

}  // namespace

FolderHandle::~FolderHandle() { ::close(m_fd); }

OfficeFolders::OfficeFolders(const Settings& settings, const std::string& office) : m_office(office) {
    Add(office, "", true);
    for (size_t d = 0; d < settings.drive.size(); ++d) {
        std::string letter(1, static_cast<char>('A' + d));
        const std::string& named = settings.drive[d];
        std::string path = named.empty() ? letter : named;
        if (path[0] != '/') path = office + "/" + path;
        Add(path, letter + ":", !named.empty());
    }
}

void OfficeFolders::Add(const std::string& path, std::string prefix, bool follow_link) {
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow_link ? 0 : O_NOFOLLOW);
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) return;
    // From here the handle owns fd, so the early returns below close it.
    auto handle = std::make_shared<FolderHandle>(fd);
    struct stat st {};
    std::optional<std::string> real = RealPath(path);
    if (::fstat(fd, &st) != 0 || !real) return;
    // The first folder added wins: a drive that is the office folder again does not replace the
    // office's empty prefix.
    for (const KeptFolder& f : m_folders)
        if (f.device == st.st_dev && f.inode == st.st_ino) return;
    m_folders.push_back({handle, std::move(prefix), *real, st.st_dev, st.st_ino});
}

SettingsFile OfficeFolders::Locate(const std::string& path) const {
    std::string full = path.empty() || path[0] == '/' ? path : m_office + "/" + path;
    size_t slash = full.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : full.substr(0, slash);
    std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
    SettingsFile outside{nullptr, full};
    if (name.empty() || name == "." || name == "..") return outside;
    std::optional<std::string> real = RealPath(folder);
    if (!real) return outside;
    for (const KeptFolder& f : m_folders) {
        if (!Within(*real, f.real)) continue;
        if (*real == f.real) return {f.handle, name};
        // The real path holds no links, so a link found at its last part was put there since; the
        // open then fails and the file counts as outside.
        int fd = ::open(real->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return outside;
        return {std::make_shared<FolderHandle>(fd), name};
    }
    return outside;
}

}  // namespace krx
