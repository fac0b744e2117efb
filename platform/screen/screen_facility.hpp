// The stored screens painted when a program writes "~X:S=" + name + "/". A screen file NAME.SCR is
// plain UTF-8 text, one line per screen row from row 1, with the colour markers of HELP.DAT ("|"
// reverse, "\" normal, platform/screen/markup.hpp). A file NAME.MODE.SCR (for example MAINMEN.DTEC.SCR)
// is taken instead of NAME.SCR while the system runs in that mode.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/settings.hpp"
#include "platform/screen/screen.hpp"

namespace krx {

// The most of a screen file that is read: 25 rows of 80 characters, each at most three bytes in
// UTF-8, come to 6 KB; the rest is room for colour markers. A longer file is not used.
inline constexpr size_t kScreenFileBound = 64 * 1024;

struct StoredScreen {
    // Rows 1..n; each cell as painted.
    std::vector<std::vector<Cell>> rows;
};

// Parses a screen file's text (UTF-8) into cells.
StoredScreen ParseScreenFile(const std::string& utf8);

// The folders the settings name for screen files, in the order they are searched: SCREENS (by
// default "screens" in the working directory), then the installed screens.
std::vector<std::string> ScreenFolders(const Settings& settings);

class ScreenFacility {
  public:
    // dirs: the folders searched for screen files, in order.
    explicit ScreenFacility(std::vector<std::string> dirs) : m_dirs(std::move(dirs)) {}
    void SetMode(const std::string& mode) { m_mode = mode; }
    std::optional<StoredScreen> Load(const std::string& name) const;
    // Why Load found no screen of this name, in plain words, a line each: the file and every
    // folder looked in.
    std::vector<std::string> MissingReport(const std::string& name) const;

  private:
    std::vector<std::string> Candidates(const std::string& name) const;

    std::vector<std::string> m_dirs;
    std::string m_mode;
};

}  // namespace krx
