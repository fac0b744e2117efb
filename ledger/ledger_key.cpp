/*
 * Keeps the ledger's key in a file of its own: reads it, makes it and wipes it from memory.
 * ReadLedgerKey and CreateLedgerKey answer with a LedgerKeyRead that holds either the key or the
 * problem, so a caller can test key for empty. The caller owns the returned bytes and passes them
 * to ForgetKey after use.
 */
#include "ledger/ledger_key.hpp"

#include <fcntl.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace krx {
namespace {

// With O_NOFOLLOW, open fails with ELOOP on a link, which strerror would describe as too many
// levels of links.
std::string Reason(const std::string& path, int error) {
    return path + ": " + (error == ELOOP ? "is a symbolic link" : std::strerror(error));
}

}  // namespace

std::string LedgerKeyPath(const std::string& ledger_path) {
    size_t slash = ledger_path.rfind('/');
    return slash == std::string::npos ? "LEDGER.KEY" : ledger_path.substr(0, slash + 1) + "LEDGER.KEY";
}

void ForgetKey(std::string& key) {
    // The wipe must come before clear, which sets the size to 0; explicit_bzero is not optimised
    // away as a plain memset may be.
    if (!key.empty()) explicit_bzero(key.data(), key.size());
    key.clear();
}

LedgerKeyRead ReadLedgerKey(const std::string& path) {
    LedgerKeyRead read;
    // O_NONBLOCK keeps the open from hanging on a FIFO before fstat can refuse it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        read.missing = errno == ENOENT;
        read.problem = Reason(path, errno);
        return read;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        read.problem = path + ": not a regular file";
        return read;
    }
    // The spare byte shows up a longer file: 40 bytes read as 33 and are refused, where a 32-byte
    // buffer would take the first 32 as the key.
    char bytes[kLedgerKeyBytes + 1];
    ssize_t n;
    do n = ::read(fd, bytes, sizeof bytes);
    while (n < 0 && errno == EINTR);
    int error = errno;
    ::close(fd);
    if (n < 0) {
        read.problem = Reason(path, error);
    } else if (static_cast<size_t>(n) != kLedgerKeyBytes) {
        read.problem = path + ": not a ledger key (it must be " + std::to_string(kLedgerKeyBytes) + " bytes)";
    } else {
        read.key.assign(bytes, kLedgerKeyBytes);
    }
    explicit_bzero(bytes, sizeof bytes);
    return read;
}

LedgerKeyRead CreateLedgerKey(const std::string& path) {
    LedgerKeyRead made;
    unsigned char bytes[kLedgerKeyBytes];
    // The kernel's random source, as OpenSSL's own generator is seeded from it; getrandom waits
    // until it is seeded and never gives fewer than 256 bytes asked for.
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        made.problem = path + ": the system gives no random bytes for a key";
        return made;
    }
    // O_EXCL makes an existing file fail with EEXIST, and the mode is set at creation, so the key
    // is at no moment open to other users.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        made.problem = Reason(path, errno);
        explicit_bzero(bytes, sizeof bytes);
        return made;
    }
    ssize_t n;
    do n = ::write(fd, bytes, sizeof bytes);
    while (n < 0 && errno == EINTR);
    int error = n < 0 ? errno : 0;
    // The key must outlive a power cut as surely as the first line it keys.
    bool synced = n == static_cast<ssize_t>(sizeof bytes) && ::fsync(fd) == 0;
    if (!synced && error == 0) error = errno ? errno : EIO;
    ::close(fd);
    // A partial file is removed, or O_EXCL would refuse the next attempt.
    if (!synced) {
        ::unlink(path.c_str());
        made.problem = Reason(path, error);
    } else {
        made.key.assign(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    explicit_bzero(bytes, sizeof bytes);
    return made;
}

}  // namespace krx
