/*
 * Writes text into the screen's cells under the current attribute. Print passes characters to Put
 * and the name in each picture tag to Paint, while LineEnd does the row changes. They share the
 * cursor and m_wrap_pending, which marks a filled row whose line end is still due.
 */
#include "platform/console.hpp"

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
    // While scrolling, row kRows stays put: only the rows above it move up.
    if (m_scrolling && cur.row == kRows - 1)
        m_screen.ScrollUp(1, kRows - 1, m_attr);
    else if (cur.row < kRows)
        ++cur.row;
}

// Filling the last column puts off the line end until the next character, so PrintLine after a
// full row moves down once, not twice.
void Console::Put(char c) {
    auto& cur = m_screen.cursor;
    if (m_wrap_pending) LineEnd();
    m_screen.At(cur.row, cur.col) = Cell{static_cast<uint8_t>(c), m_attr};
    if (cur.col < kCols)
        ++cur.col;
    else
        m_wrap_pending = true;
}

// "AB~X:S=LOGO/CD" prints AB, paints LOGO, then prints CD; a tag without its closing slash is
// printed as text.
void Console::Print(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        size_t tag = text.find(kTagStart, pos);
        size_t end = tag == std::string_view::npos ? std::string_view::npos : text.find('/', tag);
        if (end == std::string_view::npos) tag = std::string_view::npos;
        size_t stop = tag == std::string_view::npos ? text.size() : tag;
        for (size_t i = pos; i < stop; ++i) Put(text[i]);
        if (tag == std::string_view::npos) break;
        Paint(std::string(text.substr(tag + kTagStart.size(), end - tag - kTagStart.size())));
        pos = end + 1;
    }
}

void Console::PrintLine(std::string_view text) {
    Print(text);
    LineEnd();
}

void Console::Paint(const std::string& name) {
    auto stored = m_facility.Load(name);
    if (!stored) return;
    for (size_t r = 0; r < stored->rows.size(); ++r)
        for (size_t c = 0; c < stored->rows[r].size(); ++c)
            m_screen.At(static_cast<int>(r) + 1, static_cast<int>(c) + 1) = stored->rows[r][c];
}

}  // namespace krx
