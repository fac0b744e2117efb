/*
 * Maps a ledger file read-only and cuts text into lines, forwards or backwards, without copying.
 * Lines are views into the mapping, so the LedgerText must outlive them.
 */
#include "ledger/ledger_text.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace krx {

LedgerText::~LedgerText() {
    if (m_mapped) ::munmap(const_cast<char*>(m_data), m_size);
}

// Call it once per object, since the destructor unmaps only the mapping held last.
std::string LedgerText::Open(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return path + ": " + std::strerror(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return path + ": not a regular file";
    }
    m_size = static_cast<size_t>(st.st_size);
    // mmap refuses a length of 0, so an empty file is left unmapped and opens as empty text.
    if (m_size > 0) {
        void* data = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (data == MAP_FAILED) {
            int error = errno;
            ::close(fd);
            m_size = 0;
            return path + ": " + std::strerror(error);
        }
        ::madvise(data, m_size, MADV_SEQUENTIAL);
        m_data = static_cast<const char*>(data);
        m_mapped = true;
    }
    ::close(fd);
    return "";
}

bool LineCursor::Next(std::string_view& line) {
    if (m_at >= m_text.size()) return false;
    size_t lf = m_text.find('\n', m_at);
    m_ended = lf != std::string_view::npos;
    size_t end = m_ended ? lf : m_text.size();
    line = m_text.substr(m_at, end - m_at);
    // For "a\nb" this gives "a" with ended() true, then "b" with it false; an LF at the very end
    // adds no empty line.
    m_at = m_ended ? lf + 1 : m_text.size();
    ++m_number;
    return true;
}

ReverseLineCursor::ReverseLineCursor(std::string_view text) : m_text(text), m_end(text.size()) {
    if (m_end > 0 && m_text[m_end - 1] == '\n') --m_end;
}

bool ReverseLineCursor::Next(std::string_view& line) {
    if (m_end == 0 || m_end == std::string_view::npos) return false;
    size_t lf = m_text.rfind('\n', m_end - 1);
    size_t start = lf == std::string_view::npos ? 0 : lf + 1;
    line = m_text.substr(start, m_end - start);
    // m_end is the LF closing the line to give next, and npos once the start is reached: "a\nb\n"
    // begins at 3, gives "b", moves to 1, then gives "a".
    m_end = lf == std::string_view::npos ? std::string_view::npos : lf;
    return true;
}

}  // namespace krx
