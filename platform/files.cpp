/*
 * Reads and replaces whole text files held in memory. Both directions first turn the program's
 * name into a host path with Resolve; reading then goes through SplitLines, and writing goes to a
 * .tmp file that is renamed over the target as the last step. Failures on the write side come back
 * as text, where empty means success.
 */
#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/system_error.hpp"

namespace krx {

// With B set to /data, "b:CLIENT.DAT" gives /data/CLIENT.DAT; with B unset and base /office it
// gives /office/B/CLIENT.DAT. A path starting with a slash never gets the base.
std::string FileStore::Resolve(const std::string& name) const {
    std::string path = name;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        std::string drive(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
        std::string dir = m_settings.Get(drive);
        if (dir.empty()) dir = drive;  // an unmapped drive is a folder of that name
        path = dir + "/" + name.substr(2);
    }
    if (!m_base.empty() && !path.empty() && path[0] != '/') path = m_base + "/" + path;
    return path;
}

// "A\r\n\nB" gives "A", "" and "B"; empty contents give no lines at all.
std::vector<std::string> SplitLines(const std::string& contents) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < contents.size()) {
        size_t nl = contents.find('\n', pos);
        std::string line = contents.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        if (nl == std::string::npos) break;
        pos = nl + 1;
    }
    return lines;
}

std::optional<std::vector<std::string>> FileStore::ReadLines(const std::string& name) {
    std::ifstream in(Resolve(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    // An empty file sets the fail bit of text, not of in, so it yields an empty list rather than
    // nothing.
    text << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return SplitLines(text.str());
}

namespace {

std::string Failure(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}

// Copies a file to a new path atomically, keeping its permissions.
std::string CopyAtomically(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0) return "";  // nothing to keep
    std::ifstream in(from, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::string tmp = to + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, st.st_mode & 07777);
    if (fd < 0) return Failure("Cannot create", tmp, errno);
    ::fchmod(fd, st.st_mode & 07777);
    bool ok = WriteAll(fd, text.str()) && ::fsync(fd) == 0;
    // Saved at once, because close and unlink may change errno; a failed rename sets it afresh
    // below.
    int err = errno;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), to.c_str()) != 0) {
        if (ok) err = errno;
        ::unlink(tmp.c_str());
        return Failure("Cannot write", to, err);
    }
    return "";
}

}  // namespace

std::string FileStore::WriteLines(const std::string& name, const std::vector<std::string>& lines,
                                  const WriteOptions& options) {
    std::string path = Resolve(name);
    std::string data;
    for (const auto& l : lines) data += l + "\r\n";

    std::string tmp = path + ".tmp";
    // The umask cuts this mode and an existing .tmp ignores it, so fchmod sets it exactly.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, options.mode);
    if (fd < 0) return Failure("Cannot create", tmp, errno);
    ::fchmod(fd, options.mode);
    bool ok = WriteAll(fd, data) && ::fsync(fd) == 0;
    int err = errno;
    // A failed close counts as a failed write, but does not hide an earlier error.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return Failure("Cannot write", path, err);
    }
    // The backup is taken while path still holds the old bytes and the new ones are already
    // flushed; if it fails, the old file stays in place.
    if (options.keep_backup) {
        // /data/CLIENT.DAT is kept as /data/CLIENT.BAK.
        std::string dot =
            path.substr(0, path.rfind('.') == std::string::npos ? path.size() : path.rfind('.'));
        std::string failed = CopyAtomically(path, dot + ".BAK");
        if (!failed.empty()) {
            ::unlink(tmp.c_str());
            return failed;
        }
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        return Failure("Cannot replace", path, err);
    }
    return "";
}

}  // namespace krx
