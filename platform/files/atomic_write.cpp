// Whole-file writes that a crash, a full disk or a name planted in a shared folder cannot spoil.
// Every write goes to a temporary beside its target, created exclusively under a random name
// without following links, flushed to the disk, and then renamed over the target (or linked to it
// when the name must be new), so the target holds the old bytes or the new ones, never a mixture,
// and is always a regular file of ours. A file already on disk (the one replaced, kept as .BAK, or
// copied) is read a piece at a time, so its size costs no memory.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/base/system_error.hpp"
#include "platform/files/files.hpp"
#include "platform/files/left_over_temporaries.hpp"

namespace krx {
namespace {

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// NAME.BAK beside NAME.EXT.
std::string BackupPath(const std::string& path) {
    std::string base = BaseOf(path);
    size_t dot = base.rfind('.');
    std::string stem = dot == std::string::npos ? base : base.substr(0, dot);
    return path.substr(0, path.size() - base.size()) + stem + ".BAK";
}

// A rename is only lasting once the folder that holds the new name is on the disk too.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

constexpr size_t kPiece = 65536;

// Reads the open file from its start a piece at a time, handing each to `take`, which returns
// false to stop. False when a read failed (errno set).
template <class F>
bool EachPiece(int fd, F take) {
    std::string piece(kPiece, '\0');
    off_t at = 0;
    for (;;) {
        ssize_t n = ::pread(fd, piece.data(), piece.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!take(std::string_view(piece.data(), static_cast<size_t>(n)))) return true;
        at += n;
    }
}

// A file created exclusively beside its target as .NAME.XXXXXX (left_over_temporaries.hpp); removed
// again unless it was put in place. From its creation until it is gone or in place it holds an
// flock (on a second descriptor, which outlives the one closed once the bytes are written): that is
// how the sweep of left-over temporaries at start knows that a running copy owns it.
class Temporary {
  public:
    explicit Temporary(const std::string& target)
        : m_target(target), m_path(FolderOf(target) + "/" + TemporaryNamePattern(BaseOf(target))) {
        m_fd = ::mkostemp(m_path.data(), O_CLOEXEC | O_NOFOLLOW);
        m_created = m_fd >= 0;
        if (!m_created) m_error = errno;
        if (m_created) m_hold = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
        if (m_hold >= 0) ::flock(m_hold, LOCK_EX | LOCK_NB);
    }
    ~Temporary() {
        if (m_fd >= 0) ::close(m_fd);
        // A name mkostemp did not create is someone else's.
        if (m_created && !m_placed) ::unlink(m_path.c_str());
        if (m_hold >= 0) ::close(m_hold);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    // 0 or the errno of the first step that failed.
    int error() const { return m_error; }

    void Write(std::string_view bytes) {
        if (m_error == 0 && !WriteAll(m_fd, bytes)) m_error = errno;
    }
    // The bytes of an open file, from its start.
    void CopyFrom(int fd) {
        if (m_error != 0) return;
        if (!EachPiece(fd, [this](std::string_view piece) {
                Write(piece);
                return m_error == 0;
            }))
            m_error = errno;
    }

    // Gives it its mode and puts its bytes on the disk before it takes the target's place.
    void Finish(unsigned mode) {
        if (m_error == 0 && ::fchmod(m_fd, mode & 07777) != 0) m_error = errno;
        if (m_error == 0 && ::fsync(m_fd) != 0) m_error = errno;
        if (m_fd >= 0 && ::close(m_fd) != 0 && m_error == 0) m_error = errno;
        m_fd = -1;
    }

    // Renames it over the target, whatever the target was.
    int Replace() {
        return Place([this] { return ::rename(m_path.c_str(), m_target.c_str()); });
    }
    // Links it in under the target's name, which must not be taken yet.
    int CreateOnly() {
        return Place([this] {
            int r = ::link(m_path.c_str(), m_target.c_str());
            if (r == 0) ::unlink(m_path.c_str());
            return r;
        });
    }

  private:
    template <class F>
    int Place(F step) {
        if (m_error == 0 && step() != 0) m_error = errno;
        if (m_error != 0) return m_error;
        m_placed = true;
        SyncFolder(FolderOf(m_target));
        return 0;
    }

    std::string m_target;
    std::string m_path;
    int m_fd = -1;
    int m_hold = -1;  // the flock
    int m_error = 0;
    bool m_created = false;
    bool m_placed = false;
};

// The file at a path, opened without following a link; closed when it goes.
struct ExistingFile {
    explicit ExistingFile(const std::string& path) {
        fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // Nothing there, or a link: either way there is no file of ours to keep or compare.
            if (errno != ENOENT && errno != ELOOP) error = errno;
            return;
        }
        regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    }
    ~ExistingFile() {
        if (fd >= 0) ::close(fd);
    }
    ExistingFile(const ExistingFile&) = delete;
    ExistingFile& operator=(const ExistingFile&) = delete;

    unsigned Mode() const { return static_cast<unsigned>(st.st_mode) & 07777; }

    int fd = -1;
    int error = 0;
    bool regular = false;
    struct stat st {};
};

bool Holds(const ExistingFile& file, std::string_view data) {
    if (static_cast<size_t>(file.st.st_size) != data.size()) return false;
    size_t at = 0;
    bool same = true;
    bool read = EachPiece(file.fd, [&](std::string_view piece) {
        same = piece.size() <= data.size() - at && data.compare(at, piece.size(), piece) == 0;
        at += piece.size();
        return same;
    });
    return read && same && at == data.size();
}

}  // namespace

FileResult FileStore::WriteLines(const std::string& name, const std::vector<std::string>& lines,
                                 const WriteOptions& options) {
    std::string path = Resolve(name);
    std::string data;
    for (const auto& l : lines) data += l + "\r\n";

    ExistingFile old(path);
    if (old.error != 0) return {old.error, path};
    if (old.regular) {
        if (Holds(old, data)) {
            if (options.policy == FileMode::Always && (old.Mode() & ~options.mode) != 0)
                ::fchmod(old.fd, old.Mode() & options.mode);
            return {};
        }
        // Like a DOS read-only file, a file without any write permission is never replaced, and
        // neither is one this user may not write.
        if ((old.Mode() & 0222) == 0 || ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
            return {EACCES, path};
    }
    bool keep_mode = options.policy == FileMode::KeepExisting && old.regular;

    Temporary next(path);
    next.Write(data);
    next.Finish(keep_mode ? old.Mode() : options.mode);
    if (next.error() != 0) return {next.error(), path};

    if (options.keep_backup && old.regular) {
        std::string bak = BackupPath(path);
        Temporary backup(bak);
        backup.CopyFrom(old.fd);
        backup.Finish(keep_mode ? old.Mode() : options.mode);
        if (int err = backup.Replace()) return {err, bak};
    }
    if (int err = next.Replace()) return {err, path};
    return {};
}

FileResult FileStore::CreateNew(const std::string& name, std::string_view bytes, unsigned mode) {
    std::string path = Resolve(name);
    Temporary made(path);
    made.Write(bytes);
    made.Finish(mode);
    if (int err = made.CreateOnly()) return {err, path};
    return {};
}

FileResult FileStore::CopyNew(const std::string& from, const std::string& to, unsigned mode) {
    std::string source = Resolve(from);
    OpenedFile original(source);
    if (original.fd() < 0) return {original.error(), source};
    std::string path = Resolve(to);
    Temporary made(path);
    made.CopyFrom(original.fd());
    made.Finish(mode);
    if (int err = made.CreateOnly()) return {err, path};
    return {};
}

bool FileStore::SameBytes(const std::string& a, const std::string& b) {
    OpenedFile one(Resolve(a)), other(Resolve(b));
    if (one.fd() < 0 || other.fd() < 0 || one.size() != other.size()) return false;
    std::string theirs(kPiece, '\0');
    off_t at = 0;
    bool same = true;
    bool read = EachPiece(one.fd(), [&](std::string_view piece) {
        ssize_t n = ::pread(other.fd(), theirs.data(), piece.size(), at);
        same = n == static_cast<ssize_t>(piece.size()) &&
               std::memcmp(theirs.data(), piece.data(), piece.size()) == 0;
        at += static_cast<off_t>(piece.size());
        return same;
    });
    return read && same;
}

}  // namespace krx
