#include "platform/screen/console.hpp"

#include <algorithm>

namespace krx {
namespace {
constexpr std::string_view kTagStart = "~X:S=";
}

void Console::Cls() {
    m_screen.Clear(m_attr);
    m_screen.cursor.row = 1;
    m_screen.cursor.col = 1;
    m_wrap_pending = false;
}

void Console::Locate(int row, int col) {
    m_screen.cursor.row = std::clamp(row, 1, kRows);
    m_screen.cursor.col = std::clamp(col, 1, kCols);
    m_wrap_pending = false;
}

void Console::LineEnd() {
    m_wrap_pending = false;
    auto& cur = m_screen.cursor;
    cur.col = 1;
    if (m_scrolling && cur.row == kRows - 1)
        m_screen.ScrollUp(1, kRows - 1, m_attr);
    else if (cur.row < kRows)
        ++cur.row;
}

// Character by character at the cursor, which moves on; after column 80 it waits there and the next
// character wraps. Written a row's run at a time.
void Console::Print(std::string_view text) {
    auto& cur = m_screen.cursor;
    while (!text.empty()) {
        if (m_wrap_pending) LineEnd();
        size_t n = std::min(text.size(), static_cast<size_t>(kCols - cur.col + 1));
        Cell* cells = &m_screen.At(cur.row, cur.col);
        for (size_t k = 0; k < n; ++k) cells[k] = Cell{static_cast<uint8_t>(text[k]), m_attr};
        text.remove_prefix(n);
        int last = cur.col + static_cast<int>(n) - 1;
        if (last < kCols) {
            cur.col = last + 1;
        } else {
            cur.col = kCols;
            m_wrap_pending = true;
        }
    }
}

void Console::PrintTagLine(std::string_view tag) {
    if (tag.size() > kTagStart.size() && tag.substr(0, kTagStart.size()) == kTagStart && tag.back() == '/') {
        Paint(std::string(tag.substr(kTagStart.size(), tag.size() - kTagStart.size() - 1)));
    } else {
        Print(tag);  // not a tag: shown like any text
    }
    LineEnd();
}

void Console::PrintLine(std::string_view text) {
    Print(text);
    LineEnd();
}

void Console::Paint(const std::string& name) {
    auto stored = m_facility.Load(name);
    if (!stored) {
        ShowMissing(m_facility.MissingReport(name));
        return;
    }
    for (size_t r = 0; r < stored->rows.size(); ++r)
        for (size_t c = 0; c < stored->rows[r].size(); ++c)
            m_screen.At(static_cast<int>(r) + 1, static_cast<int>(c) + 1) = stored->rows[r][c];
}

// Rows 2 to 4: the programs draw over a painted screen on row 1 (the title bar) and from row 5 on
// (the version at 5,42, the form fields), so what is said here stays readable.
void Console::ShowMissing(const std::vector<std::string>& report) {
    constexpr int kFirst = 2, kLast = 4;
    int row = kFirst;
    for (const std::string& line : report) {
        for (size_t at = 0; at < line.size() || at == 0; at += kCols) {
            if (row > kLast) return;
            std::string_view piece = std::string_view(line).substr(at, kCols);
            for (size_t c = 0; c < piece.size(); ++c)
                m_screen.At(row, static_cast<int>(c) + 1) = Cell{static_cast<uint8_t>(piece[c]), kNormal};
            ++row;
        }
    }
}

}  // namespace krx
