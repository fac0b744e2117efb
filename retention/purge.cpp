/*
 * Disposes of one found file, either by unlinking it or, for the session log, by writing the lines
 * that stay to a new file and renaming that over the old one. Purge picks the way from the file's
 * kind. Both ways reach the file through the folder descriptor held in the KeptFile and compare
 * device and inode with those recorded there before changing anything. Failures come back as text
 * and success as an empty string.
 */
#include "retention/purge.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "retention/kept_files.hpp"

namespace krx {
namespace {

const char* const kChanged = "it changed while it was being removed";

// The modification time is compared in whole nanoseconds, so 5 s and 7 ns becomes 5000000007.
// RewriteLog leaves the time out of its own check, because it reads the log afresh and counts the
// old lines again.
bool SameFile(const struct stat& st, const KeptFile& file) {
    long long mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return S_ISREG(st.st_mode) && st.st_dev == file.device && st.st_ino == file.inode &&
           mtime == file.mtime_ns;
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A signal that came before anything was written is no failure; the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::optional<std::string> ReadAll(int fd) {
    std::string text;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return text;
        text.append(buf, static_cast<size_t>(n));
    }
}

// The lines that are not older than the cutoff, in their order, and the old ones counted in file.
std::string KeptLines(const std::string& text, double now, double cutoff, KeptFile& file) {
    std::string kept;
    // Counting works on a copy with lines and bytes set to zero, so that the figures from the
    // search are replaced and not added to.
    KeptFile counted = file;
    counted.old_lines = 0;
    counted.bytes = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // The line keeps its newline, and a last line without one runs to the end: in "a\nb" the
        // second line starts at 2 and ends at 3.
        size_t next = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, next - at);
        size_t before = counted.old_lines;
        CountOldLogLines(line, now, cutoff, counted);
        // A line is old exactly when it raised the count; the rest are copied byte for byte.
        if (counted.old_lines == before) kept += line;
        at = next;
    }
    file.old_lines = counted.old_lines;
    file.bytes = counted.bytes;
    file.age = counted.age;
    return kept;
}

// A new file in the folder under a name no one can guess (.NAME.XXXXXXXX), created exclusively and
// without following a link; -1 with errno set when it cannot be made.
int CreateTemporary(int folder, const std::string& name, std::string& temporary) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[8];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
        temporary = "." + name + ".";
        // The array's size includes the closing null, so the divisor is 62 and the null is never
        // picked: a random byte 255 gives index 7, the letter h.
        for (unsigned char r : random) temporary += kLetters[r % (sizeof kLetters - 1)];
        int fd =
            ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // A name already taken gets another draw; other errors go back at once with errno as
        // openat left it.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

std::string RewriteLog(KeptFile& file, double now, double cutoff) {
    int folder = file.folder->fd();
    // O_NONBLOCK keeps the open from waiting if the name now belongs to a FIFO, which the
    // regular-file test below then turns away.
    int fd = ::openat(folder, file.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != file.device ||
        st.st_ino != file.inode) {
        ::close(fd);
        return kChanged;
    }
    std::optional<std::string> text = ReadAll(fd);
    // Saved before close, which may set errno itself.
    int read_error = errno;
    ::close(fd);
    if (!text) return std::strerror(read_error);
    std::string kept = KeptLines(*text, now, cutoff, file);
    // With no old lines left to take out, the log stays as it is and this counts as success.
    if (file.old_lines == 0) return "";

    std::string temporary;
    int out = CreateTemporary(folder, file.name, temporary);
    if (out < 0) return std::strerror(errno);
    // The log holds the bureau's replies: its owner's only, as the programs keep it.
    bool ok = WriteAll(out, kept) && ::fchmod(out, st.st_mode & 0700) == 0 && ::fsync(out) == 0;
    int error = errno;
    // A failed close can be the first news of a failed write, so it stops the rename; an earlier
    // error is kept as the one reported.
    if (::close(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::renameat(folder, temporary.c_str(), folder, file.name.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    // Until the rename succeeds the old log still stands under its name, so giving up means just
    // deleting the temporary file.
    if (!ok) {
        ::unlinkat(folder, temporary.c_str(), 0);
        return std::strerror(error);
    }
    ::fsync(folder);
    return "";
}

}  // namespace

std::string Purge(KeptFile& file, double now, double cutoff) {
    if (!file.removable()) return "it is not removed";
    if (file.kind == KeptKind::SessionLog) return RewriteLog(file, now, cutoff);
    int folder = file.folder->fd();
    struct stat st {};
    // A link is examined itself and not its target, so it fails the regular-file test in SameFile.
    if (::fstatat(folder, file.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::strerror(errno);
    if (!SameFile(st, file)) return kChanged;
    if (::unlinkat(folder, file.name.c_str(), 0) != 0) return std::strerror(errno);
    ::fsync(folder);
    return "";
}

}  // namespace krx
