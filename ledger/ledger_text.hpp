// A ledger file read whole for checking or listing: mapped into memory (a ledger of a million events
// is a quarter of a gigabyte, read once from the start or only at its end) and cut into its lines.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace krx {

class LedgerText {
  public:
    LedgerText() = default;
    ~LedgerText();
    LedgerText(const LedgerText&) = delete;
    LedgerText& operator=(const LedgerText&) = delete;

    // "" or "PATH: reason".
    std::string Open(const std::string& path);
    std::string_view text() const { return {m_data, m_size}; }

  private:
    const char* m_data = nullptr;
    size_t m_size = 0;
    bool m_mapped = false;
};

// The lines of a text one by one, each without its LF (a CR before it is kept: the ledger's lines
// must end with CR LF, and the caller checks that they do). A last line without LF is given too,
// with ended() false.
class LineCursor {
  public:
    explicit LineCursor(std::string_view text) : m_text(text) {}
    bool Next(std::string_view& line);
    bool ended() const { return m_ended; }
    // Number of the line Next gave last, from 1.
    size_t number() const { return m_number; }

  private:
    std::string_view m_text;
    size_t m_at = 0;
    size_t m_number = 0;
    bool m_ended = true;
};

// The same from the end back to the start.
class ReverseLineCursor {
  public:
    explicit ReverseLineCursor(std::string_view text);
    bool Next(std::string_view& line);

  private:
    std::string_view m_text;
    size_t m_end;
};

}  // namespace krx
