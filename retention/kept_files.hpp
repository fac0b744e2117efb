// What the system keeps that holds consumer data, and how old it is. In the office folder and the
// drive folders: the request-file backups (CLIENT.BAK, DECODE.BAK, SOCSEC.BAK), the kept copies
// (CLIENT.DAT.damaged, .damaged.2 ..., CLIENT.DAT.save, .save.2 ...), the files of the printers
// that are files (LPTn), and the lines of the session log (LOG). A file's age is its modification
// time; a log line's age is its own time stamp. The request files themselves are the operator's
// working set: they are named when old but never removed. Only regular files count: a link, a
// folder or a device under one of these names is not the system's and is left alone. The inquiry
// ledger and its key never count, whatever a setting names.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/settings.hpp"
#include "retention/office_folders.hpp"

namespace krx {

enum class KeptKind {
    RequestFile,  // CLIENT.DAT: named, never removed
    Backup,       // CLIENT.BAK
    Damaged,      // CLIENT.DAT.damaged
    Saved,        // CLIENT.DAT.save
    Printer,      // LPT1.TXT or whatever file an LPTn setting names
    SessionLog,   // the LOG file: its old lines
};

struct KeptFile {
    KeptKind kind = KeptKind::Backup;
    // As the report names it: B:CLIENT.BAK, LPT1.TXT, the LOG or LPTn setting as written.
    std::string label;
    // The folder it is in and its name there; no folder when a LOG or LPTn setting names a file
    // outside the office and drive folders, which is named and left alone.
    std::shared_ptr<FolderHandle> folder;
    std::string name;
    // Seconds: the file's age, or the age of the log's oldest line.
    double age = 0;
    // The whole file's size; for the log, the bytes of its old lines.
    long long bytes = 0;
    // The log's lines older than the limit.
    size_t old_lines = 0;
    // The file as it was found, so that a removal can tell it is still the same file.
    dev_t device = 0;
    ino_t inode = 0;
    long long mtime_ns = 0;

    bool outside() const { return !folder; }
    // Removed (or, for the log, rewritten) by a purge.
    bool removable() const { return folder && kind != KeptKind::RequestFile; }
};

// What the retention rules cover and is older than `limit` seconds, at `now` (seconds since 1970),
// in the order the report names them: folder by folder (the office folder first), then the printer
// files, then the session log.
std::vector<KeptFile> FindOldFiles(const OfficeFolders& folders, const Settings& settings, double now,
                                   double limit);

// The session log's lines older than `cutoff` (seconds since 1970), counted in `file`: how many,
// their bytes and the oldest one's age at `now`. Lines without a time stamp have no age and stay.
void CountOldLogLines(const std::string& text, double now, double cutoff, KeptFile& file);

}  // namespace krx
