// The folders whose files the retention rules cover: the office folder and the folder of each drive
// letter (the one krx.conf names, or the folder named by the letter in the office folder). Each is
// opened once and every later step works inside it by name (openat, unlinkat, renameat), so a
// folder renamed or replaced while the scan runs cannot send a removal elsewhere.
//
// A folder named by the letter alone lies in the office folder, which other people may be able to
// write: it is never taken through a link planted there. A folder the settings name may be a link
// on purpose, as a printer device may.
#pragma once
#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/settings.hpp"

namespace krx {

// An open folder; closed when the last holder lets go.
class FolderHandle {
  public:
    explicit FolderHandle(int fd) : m_fd(fd) {}
    ~FolderHandle();
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;
    int fd() const { return m_fd; }

  private:
    int m_fd;
};

struct KeptFolder {
    std::shared_ptr<FolderHandle> handle;
    // How names in it are written ("" for the office folder, "B:" for drive B).
    std::string prefix;
    // Its real path (no links, no "..").
    std::string real;
    dev_t device = 0;
    ino_t inode = 0;
};

// A file a setting names (LOG, LPTn), as found in one of the folders.
struct SettingsFile {
    std::shared_ptr<FolderHandle> folder;  // nothing: outside the office and drive folders
    std::string name;                      // its name in that folder, or its path when outside
};

class OfficeFolders {
  public:
    // office: the office folder's path ("." for the working directory). A drive folder that does
    // not exist, or is the office folder again, is left out.
    OfficeFolders(const Settings& settings, const std::string& office);

    // The office folder first, then the drives in letter order.
    const std::vector<KeptFolder>& folders() const { return m_folders; }

    // Where a file the settings name lies: in one of the folders or in a folder inside one. A
    // relative path is taken from the office folder.
    SettingsFile Locate(const std::string& path) const;

  private:
    void Add(const std::string& path, std::string prefix, bool follow_link);

    std::string m_office;
    std::vector<KeptFolder> m_folders;
};

}  // namespace krx
