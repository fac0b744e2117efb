/*
 * Lists the files and log lines with consumer data that are older than a limit. FindOldFiles runs
 * one Scan in a fixed order: first the ledger and its key are marked as never counted, then each
 * folder is listed and its names matched by OurName, then come the files the settings name. Files
 * are marked by device and inode, not by name, and later steps skip what earlier ones marked, so
 * the order of the calls decides how a file is counted.
 */
#include "retention/kept_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

#include "ledger/ledger_key.hpp"
#include "requests/kept_aside.hpp"
#include "retention/log_stamps.hpp"

namespace krx {
namespace {

// The index in this list is the first sort key of the report, and OurName cuts the last four
// characters to build the .BAK name, so each entry needs a dot and three letters at its end.
constexpr const char* kRequestFiles[] = {"CLIENT.DAT", "DECODE.DAT", "SOCSEC.DAT"};

// A name of the system's own, and where it goes in the report: the request file it belongs to,
// its kind, its number in a series of copies.
struct NameOfOurs {
    KeptKind kind;
    size_t request;
    int number;
};

std::optional<NameOfOurs> OurName(const std::string& name) {
    for (size_t r = 0; r < std::size(kRequestFiles); ++r) {
        std::string request = kRequestFiles[r];
        if (name == request) return NameOfOurs{KeptKind::RequestFile, r, 0};
        if (name == request.substr(0, request.size() - 4) + ".BAK") return NameOfOurs{KeptKind::Backup, r, 0};
        if (int n = KeptCopyNumber(name, request + ".damaged")) return NameOfOurs{KeptKind::Damaged, r, n};
        if (int n = KeptCopyNumber(name, request + ".save")) return NameOfOurs{KeptKind::Saved, r, n};
    }
    return std::nullopt;
}

std::vector<std::string> Names(int folder) {
    std::vector<std::string> names;
    // closedir closes the descriptor it works on, so the listing uses a duplicate and the handle
    // stays open for later calls. The duplicate shares its read position with the original, hence
    // the rewind before reading.
    int fd = ::dup(folder);
    if (fd < 0) return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    ::rewinddir(dir);
    while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
    return names;
}

long long MtimeNs(const struct stat& st) {
    // Kept as an integer: a double near 1.7e18 moves in steps of 256 and could not tell close
    // times apart.
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

double AgeAt(double now, const struct stat& st) {
    return now - (static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9);
}

// The file at a name in a folder (or at a path, with AT_FDCWD), when it is a regular file; a link
// is followed only when asked.
std::optional<struct stat> RegularFile(int folder, const std::string& name, bool follow_link) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, follow_link ? 0 : AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return st;
}

// The whole text of a regular file; never held up by a FIFO or device put in its place.
std::optional<std::string> ReadText(int folder, const std::string& name, bool follow_link) {
    // O_NONBLOCK keeps the open from waiting for a writer on a FIFO. The type is tested again on
    // the open descriptor, since the name may have come to mean something else after RegularFile
    // looked at it.
    int fd = ::openat(folder, name.c_str(),
                      O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow_link ? 0 : O_NOFOLLOW));
    if (fd < 0) return std::nullopt;
    struct stat st {};
    std::string text;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    char buf[65536];
    while (ok) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // Zero is the end of the file; an error drops the text read so far, so that a partial log
        // is not counted.
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return text;
}

class Scan {
  public:
    Scan(double now, double limit) : m_now(now), m_limit(limit) {}

    // A file that is never counted, whatever its name: the inquiry ledger and its key.
    void Never(const std::string& path) {
        // stat follows links, so a ledger named through a link is marked by the file it leads to.
        struct stat st {};
        if (!path.empty() && ::stat(path.c_str(), &st) == 0) m_never.insert({st.st_dev, st.st_ino});
    }

    void Folder(const KeptFolder& folder) {
        std::vector<std::pair<NameOfOurs, std::string>> ours;
        for (const std::string& name : Names(folder.handle->fd()))
            if (auto kind = OurName(name)) ours.emplace_back(*kind, name);
        // readdir gives no set order. CLIENT.BAK (0, Backup) sorts before CLIENT.DAT.damaged (0,
        // Damaged), and both before DECODE.DAT (1, RequestFile); the order of the KeptKind values
        // is thus part of the report.
        std::sort(ours.begin(), ours.end(), [](const auto& a, const auto& b) {
            return std::tuple(a.first.request, static_cast<int>(a.first.kind), a.first.number) <
                   std::tuple(b.first.request, static_cast<int>(b.first.kind), b.first.number);
        });
        for (const auto& [kind, name] : ours) {
            std::optional<struct stat> st = RegularFile(folder.handle->fd(), name, false);
            if (!st || m_never.count({st->st_dev, st->st_ino})) continue;
            // Marked before the age test, so a recent file also counts as looked at when a setting
            // names it later.
            m_seen.insert({st->st_dev, st->st_ino});
            if (AgeAt(m_now, *st) <= m_limit) continue;
            KeptFile file = Found(kind.kind, folder.prefix + name, *st);
            file.folder = folder.handle;
            file.name = name;
            m_old.push_back(std::move(file));
        }
    }

    // A file a LOG or LPTn setting names.
    void NamedFile(KeptKind kind, const std::string& setting, const SettingsFile& where) {
        int folder = where.folder ? where.folder->fd() : AT_FDCWD;
        const std::string& name = where.name;
        // Outside the folders the file is only looked at, by the path the installer gave.
        bool follow = !where.folder;
        std::optional<struct stat> st = RegularFile(folder, name, follow);
        if (!st || m_never.count({st->st_dev, st->st_ino}) || !m_seen.insert({st->st_dev, st->st_ino}).second)
            return;
        KeptFile file = Found(kind, setting, *st);
        file.folder = where.folder;
        file.name = name;
        if (kind == KeptKind::SessionLog) {
            std::optional<std::string> text = ReadText(folder, name, follow);
            if (!text) return;
            // Found put in the size of the whole file; the count below adds up from zero.
            file.bytes = 0;
            CountOldLogLines(*text, m_now, m_now - m_limit, file);
            if (file.old_lines == 0) return;
        } else if (file.age <= m_limit) {
            return;
        }
        m_old.push_back(std::move(file));
    }

    std::vector<KeptFile> Take() { return std::move(m_old); }

  private:
    KeptFile Found(KeptKind kind, std::string label, const struct stat& st) const {
        KeptFile file;
        file.kind = kind;
        file.label = std::move(label);
        file.age = AgeAt(m_now, st);
        file.bytes = st.st_size;
        file.device = st.st_dev;
        file.inode = st.st_ino;
        file.mtime_ns = MtimeNs(st);
        return file;
    }

    double m_now;
    double m_limit;
    std::vector<KeptFile> m_old;
    // Every file of ours already looked at: a setting that names one of them again (LPT2 = LPT1.TXT,
    // LPT1 = CLIENT.DAT) adds nothing and removes nothing.
    std::set<std::pair<dev_t, ino_t>> m_seen;
    std::set<std::pair<dev_t, ino_t>> m_never;
};

}  // namespace

void CountOldLogLines(const std::string& text, double now, double cutoff, KeptFile& file) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // The newline belongs to the line's bytes but not to the text given to LogLineTime. With a
        // newline at 2, next is 3 and the view from 0 has 3 - 0 - 1 = 2 characters; a last line
        // without a newline loses nothing.
        size_t next = end == std::string::npos ? text.size() : end + 1;
        std::optional<double> when =
            LogLineTime(std::string_view(text).substr(at, next - at - (end != std::string::npos)));
        if (when && *when < cutoff) {
            double age = now - *when;
            // The first old line replaces the age taken from the modification time; later ones can
            // only raise it, so stamps out of order still give the oldest.
            file.age = file.old_lines == 0 ? age : std::max(file.age, age);
            file.old_lines += 1;
            file.bytes += static_cast<long long>(next - at);
        }
        at = next;
    }
}

std::vector<KeptFile> FindOldFiles(const OfficeFolders& folders, const Settings& settings, double now,
                                   double limit) {
    Scan scan(now, limit);
    scan.Never(settings.ledger);
    if (!settings.ledger.empty()) scan.Never(LedgerKeyPath(settings.ledger));
    for (const KeptFolder& folder : folders.folders()) scan.Folder(folder);
    // Printers come before the log, so a file that both name is counted as a printer file, by its
    // modification time.
    for (size_t n = 1; n < settings.lpt.size(); ++n) {
        const std::string& target = settings.lpt[n];
        if (target.empty() || target[0] == '|') continue;
        scan.NamedFile(KeptKind::Printer, target, folders.Locate(target));
    }
    if (!settings.log.empty())
        scan.NamedFile(KeptKind::SessionLog, settings.log, folders.Locate(settings.log));
    return scan.Take();
}

}  // namespace krx
