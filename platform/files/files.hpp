// Text files as the programs see them: names may carry a drive letter (B:CLIENT.DAT), which maps
// to the folder the settings name for it; files are read as lines (ended by CR LF or LF alone, the
// text ending at a CTRL-Z as DOS text files do), never further than the most their kind can need,
// and written whole with CR LF, atomically: a new file beside the old one under a name no one can
// guess, then renamed over it.
//
// The office folder and the drive folders may be writable by other people, so a write never
// follows a name planted there: every temporary is created exclusively and without following links,
// and a link planted as the file itself is replaced by a regular file, its target left alone.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/bounded_read.hpp"
#include "platform/base/dos_text.hpp"
#include "platform/base/settings.hpp"

namespace krx {

// What a file operation came to: done, or the system's error number and the host path it concerns.
struct FileResult {
    int error = 0;
    std::string path;

    bool ok() const { return error == 0; }
    // The system's own words for the error ("Permission denied"); "" when ok.
    std::string Reason() const;
    // "PATH: reason", for logs and notes.
    std::string Describe() const;
};

// The text of a file as far as its reader can need it.
struct FileText {
    // Up to the first CTRL-Z and at most the bytes asked for; nothing when the file could not be read.
    std::optional<std::string> text;
    // The text goes on beyond what was read.
    bool longer = false;
    FileResult result;
    // What the name is when it is not a regular file ("a FIFO", "a directory"), else "".
    std::string kind;

    // What follows the file's name when it could not be read: "is a FIFO, not a file", "cannot be
    // read: Permission denied".
    std::string Unreadable() const { return UnreadableReason(result.error, kind); }
};

enum class FileMode {
    KeepExisting,  // a replaced file keeps its mode; a new one gets WriteOptions::mode
    Always,        // the file (and its .BAK) always gets WriteOptions::mode
};

struct WriteOptions {
    unsigned mode = 0600;
    FileMode policy = FileMode::KeepExisting;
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
    // The name as the programs write it ("B:" for the folder of drive B) leads to a folder.
    bool IsFolder(const std::string& name) const;
    // A setting names the folder of the drive letter (else it is the folder named by the letter).
    bool DriveIsSet(char letter) const;

    // The text of the file, at most `most` bytes of it, or why it could not be read. Only a regular
    // file is read, and the open never waits (a FIFO planted under the name is reported, not read).
    virtual FileText ReadText(const std::string& name, size_t most);

    // Every line of the file up to its CTRL-Z, or nothing when it cannot be read or its text is
    // longer than `most` bytes. A last line without a line end counts; a line end at the very end of
    // the text does not start another line.
    std::optional<std::vector<std::string>> ReadLines(const std::string& name, size_t most);

    // Writes the lines, each followed by CR LF. A file that already holds exactly these bytes is not
    // written again (its .BAK keeps the version before). A file without any write permission is a
    // read-only file and is not replaced (EACCES). On a failure the file and its .BAK are unchanged.
    virtual FileResult WriteLines(const std::string& name, const std::vector<std::string>& lines,
                                  const WriteOptions& options = {});

    // Creates a file that does not exist yet, whole or not at all; a name already taken (by a
    // file, a link or anything else) gives EEXIST and is left alone.
    virtual FileResult CreateNew(const std::string& name, std::string_view bytes, unsigned mode = 0600);
    // CreateNew with the bytes of the file `from`, copied a piece at a time whatever its size.
    virtual FileResult CopyNew(const std::string& from, const std::string& to, unsigned mode = 0600);
    // Both names lead to regular files that hold the same bytes.
    virtual bool SameBytes(const std::string& a, const std::string& b);

  private:
    const Settings& m_settings;
    std::string m_base;
};

}  // namespace krx
