// Text files as the programs see them: names may carry a drive letter (B:CLIENT.DAT), which maps
// to the folder the settings name for it; files are read whole as lines (ended by CR LF or LF alone)
// and written whole with CR LF, atomically: a new file beside the old one, then renamed over it.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/settings.hpp"

namespace krx {

struct WriteOptions {
    // Permissions of a newly created file.
    unsigned mode = 0644;
    // Keep the file being replaced as NAME.BAK beside it.
    bool keep_backup = false;
};

class FileStore {
  public:
    // base: the working directory that names without a folder are taken from ("" = the process's).
    explicit FileStore(const Settings& settings, std::string base = "")
        : m_settings(settings), m_base(std::move(base)) {}
    virtual ~FileStore() = default;

    // The host path for a file name as the programs write it.
    std::string Resolve(const std::string& name) const;

    // Every line of the file, or nothing when it cannot be opened. A last line without a line end
    // counts; a line end at the very end of the file does not start another line.
    virtual std::optional<std::vector<std::string>> ReadLines(const std::string& name);

    // Writes the lines, each followed by CR LF. Returns an empty text on success, otherwise what went
    // wrong in plain words; the previous file is then unchanged.
    virtual std::string WriteLines(const std::string& name, const std::vector<std::string>& lines,
                                   const WriteOptions& options = {});

  private:
    const Settings& m_settings;
    std::string m_base;
};

// Splits file contents into lines (CR LF or LF).
std::vector<std::string> SplitLines(const std::string& contents);

}  // namespace krx
