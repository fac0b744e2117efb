#include "ledger/ledger.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "ledger/cut_line.hpp"
#include "ledger/ledger_key.hpp"
#include "ledger/ledger_time.hpp"

namespace krx {
namespace {

// The last line is looked for in this much of the end of the file: far more than any line the
// ledger writes.
constexpr long long kTailBytes = 64 * 1024;

// Holds the file's lock for one step; a second writer waits its turn.
class FileLock {
  public:
    explicit FileLock(int fd) : m_fd(fd) {
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FileLock() { ::flock(m_fd, LOCK_UN); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int m_fd;
};

bool WriteAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<size_t>(n);
        else if (!(n < 0 && errno == EINTR))
            return false;
    }
    return true;
}

// The folder's entry for a new file outlives a power cut too.
void SyncFolder(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string LedgerProblem(std::string_view shown_path, std::string_view reason) {
    return "Inquiry ledger " + std::string(shown_path) + " cannot be written: " + std::string(reason);
}

Ledger::Ledger(std::string path, Clock& clock) : m_path(std::move(path)), m_clock(clock) {}

Ledger::~Ledger() { Close(); }

void Ledger::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    delete m_mac;
    m_mac = nullptr;
}

std::string Ledger::Fail(int error) {
    Close();
    return error == ELOOP ? "is a symbolic link" : std::strerror(error);
}

std::string Ledger::Open() {
    Close();
    // Read as well as appended to: the last line gives the number and chain value to go on from.
    m_fd = ::open(m_path.c_str(),
                  O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0600);
    if (m_fd < 0) return Fail(errno);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return Fail(errno);
    if (!S_ISREG(st.st_mode)) {
        Close();
        return "not a regular file";
    }
    // The replies' subjects are in it: the owner's only, however it was made.
    if ((st.st_mode & 077) != 0) ::fchmod(m_fd, st.st_mode & 0700);

    FileLock lock(m_fd);
    if (::fstat(m_fd, &st) != 0) return Fail(errno);
    std::string key_path = LedgerKeyPath(m_path);
    LedgerKeyRead key = ReadLedgerKey(key_path);
    bool is_new = st.st_size == 0;
    // A new ledger is made with its key; one already holding lines is never keyed afresh, which
    // would leave its lines unverifiable and let a removed key pass unnoticed.
    if (key.missing && is_new) {
        key = CreateLedgerKey(key_path);
        if (!key.problem.empty() && ReadLedgerKey(key_path).key.size() == kLedgerKeyBytes)
            key = ReadLedgerKey(key_path);  // another writer made it at the same moment
    }
    if (key.key.empty()) {
        Close();
        return "its key " + key.problem;
    }
    try {
        m_mac = new LedgerMac(key.key);
    } catch (const std::runtime_error& no_hash) {
        ForgetKey(key.key);
        Close();
        return no_hash.what();
    }
    ForgetKey(key.key);
    if (is_new) {
        if (!WriteAll(m_fd, kLedgerHeader) || ::fsync(m_fd) != 0) return Fail(errno);
        SyncFolder(m_path);
        m_sequence = 0;
        m_chain.clear();
        m_size = static_cast<long long>(kLedgerHeader.size());
        return "";
    }
    std::string why = ReadTail(st.st_size);
    if (!why.empty()) Close();
    return why;
}

std::string Ledger::ReadTail(long long size) {
    m_size = -1;  // until the tail is read, the next line reads it again
    long long from = size > kTailBytes ? size - kTailBytes : 0;
    std::string tail(static_cast<size_t>(size - from), '\0');
    size_t got = 0;
    while (got < tail.size()) {
        ssize_t n = ::pread(m_fd, tail.data() + got, tail.size() - got, from + static_cast<long long>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::strerror(errno);
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    tail.resize(got);
    // A line cut short (a power cut in the middle of its write) is closed off, so the next line
    // starts on a line of its own; a line cut between its CR and its LF is whole once its LF is
    // there. That is written once the tail is found to be the ledger's.
    std::string_view close = tail.empty() || tail.back() == '\n' ? "" : tail.back() == '\r' ? "\n" : "\r\n";
    tail += close;
    // The events go on from the last whole line: chained to it, and numbered after the lines cut
    // short since, each of which took its number when it was written (cut_line.hpp).
    std::vector<std::string_view> cut;  // the cut lines after the last whole one, the last first
    LedgerRecord record;
    size_t end = tail.size();
    for (;;) {
        const std::string where = cut.empty() ? "its last line" : "a line before its last";
        if (end == 0) return where + " is not a ledger line; check it with krx-ledger verify";
        size_t lf = end >= 2 ? tail.rfind('\n', end - 2) : std::string::npos;
        size_t start = lf == std::string::npos ? 0 : lf + 1;
        if (lf == std::string::npos && from > 0)
            return where + " is not a ledger line; check it with krx-ledger verify";
        std::string_view line = std::string_view(tail).substr(start, end - start);
        if (start == 0 && from == 0 && line == kLedgerHeader) {
            record.sequence = 0;
            record.chain.clear();
            break;
        }
        bool closed = line.ends_with("\r\n");
        line.remove_suffix(closed ? 2 : 1);
        std::string wrong = ParseLedgerLine(line, record);
        if (wrong.empty()) break;
        if (!closed || !IsCutShortLine(line, 0))
            return where + " is not a ledger line (" + wrong + "); check it with krx-ledger verify";
        cut.push_back(line);
        end = start;
    }
    long long sequence = record.sequence;
    for (size_t i = cut.size(); i-- > 0;)
        if (!IsCutShortLine(cut[i], ++sequence))
            return (i == 0 ? "its last line" : std::string("a line before its last")) +
                   " is not a ledger line: it is cut short, but not numbered " + std::to_string(sequence) +
                   " after the line before it; check it with krx-ledger verify";
    if (!WriteAll(m_fd, close)) return std::strerror(errno);
    m_sequence = sequence;
    m_chain = std::move(record.chain);
    m_size = from + static_cast<long long>(tail.size());
    return "";
}

std::string Ledger::Append(const LedgerEvent& event) {
    if (m_fd < 0) return "the ledger is not open";
    FileLock lock(m_fd);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return std::strerror(errno);
    if (st.st_size != m_size) {
        std::string why = ReadTail(st.st_size);  // another writer added lines meanwhile
        if (!why.empty()) return why;
    }
    long long sequence = m_sequence + 1;
    std::string line = LedgerCells(sequence, LedgerTime(m_clock.Wall()), event);
    std::string chain = m_mac->Chain(m_chain, line);
    line += ',';
    line += chain;
    line += "\r\n";
    if (!WriteAll(m_fd, line)) {
        int error = errno;
        // Whatever part of the line did reach the file is closed off as a cut line (see ReadTail);
        // when that cannot be done now, the next line tries again first.
        m_size = -1;
        if (::fstat(m_fd, &st) == 0) ReadTail(st.st_size);
        return std::strerror(error);
    }
    m_sequence = sequence;
    m_chain = std::move(chain);
    m_size += static_cast<long long>(line.size());
    return "";
}

std::string Ledger::Sync() {
    if (m_fd < 0) return "the ledger is not open";
    return ::fsync(m_fd) == 0 ? "" : std::strerror(errno);
}

std::string Ledger::Digest(std::string_view request_bytes) {
    return m_mac ? m_mac->Digest(request_bytes) : "";
}

std::string AppendLedgerEvent(const std::string& path, Clock& clock, const LedgerEvent& event) {
    if (path.empty()) return "";
    Ledger ledger(path, clock);
    std::string why = ledger.Open();
    if (why.empty()) why = ledger.Append(event);
    if (why.empty()) why = ledger.Sync();
    return why.empty() ? "" : LedgerProblem(path, why);
}

std::string AppendLedgerEvent(const Settings& settings, Clock& clock, const LedgerEvent& event) {
    return AppendLedgerEvent(settings.ledger, clock, event);
}

}  // namespace krx
