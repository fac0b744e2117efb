/*
 * Reaches each screen row through a table of storage rows, so a scroll moves table bytes instead
 * of cells. Changed rows and one scroll mark build up until ClearMarks empties them.
 */
#include "platform/screen/screen.hpp"

#include <algorithm>
#include <cstring>

namespace krx {

void Screen::Clear(uint8_t attr) {
    // The cells all become equal, so the row order in m_stored can stay as earlier scrolls left
    // it.
    m_cells.fill(Cell{' ', attr});
    m_changed = ~uint32_t{0};
}

void Screen::ClearRow(int row, uint8_t attr) {
    Cell* first = &At(row, 1);
    std::fill(first, first + kCols, Cell{' ', attr});
}

void Screen::ScrollUp(int top, int bottom, uint8_t attr) {
    if (top < bottom) {
        // The top row's storage comes back as the bottom row, cleared.
        uint8_t reused = m_stored[static_cast<size_t>(top - 1)];
        // With top 1 and bottom 4, an order of 0 1 2 3 becomes 1 2 3 0; the ranges overlap, hence
        // memmove.
        std::memmove(&m_stored[static_cast<size_t>(top - 1)], &m_stored[static_cast<size_t>(top)],
                     static_cast<size_t>(bottom - top));
        m_stored[static_cast<size_t>(bottom - 1)] = reused;
        for (int r = top; r < bottom; ++r) m_changed |= RowBit(r);
    }
    ClearRow(bottom, attr);
    // The marks keep one region's count; a scroll of another region cannot be replayed by moving
    // rows, so the rows are then only compared.
    if (!m_scroll_mixed &&
        (m_scrolled.lines == 0 || (m_scrolled.top == top && m_scrolled.bottom == bottom))) {
        // The count stops at the region's height: for rows 1 to 24 it stays at 24 however many
        // scrolls follow.
        m_scrolled = {top, bottom, std::min(m_scrolled.lines + 1, bottom - top + 1)};
    } else {
        m_scrolled = {};
        // Stays set until ClearMarks, so a later scroll cannot start a count that leaves out the
        // earlier ones.
        m_scroll_mixed = true;
    }
}

bool Screen::operator==(const Screen& other) const {
    if (!(cursor == other.cursor)) return false;
    // Compares by screen row, since equal screens may keep their rows in different storage order;
    // change marks play no part.
    for (int r = 1; r <= kRows; ++r)
        if (!std::equal(Row(r), Row(r) + kCols, other.Row(r))) return false;
    return true;
}

void Screen::ClearMarks() {
    m_changed = 0;
    m_scrolled = {};
    m_scroll_mixed = false;
}

std::string Screen::RowText(int row) const { return Text(row, 1, kCols); }

std::string Screen::Text(int row, int col, int len) const {
    std::string out;
    for (int c = col; c < col + len && c <= kCols; ++c) out += static_cast<char>(At(row, c).ch);
    return out;
}

std::string Screen::RowAttrs(int row) const {
    std::string out;
    for (int c = 1; c <= kCols; ++c) {
        uint8_t a = At(row, c).attr;
        out += a == kNormal ? '.' : a == kReverse ? 'R' : '?';
    }
    return out;
}

std::string Screen::Dump() const {
    std::string out;
    for (int r = 1; r <= kRows; ++r) {
        std::string line = RowText(r);
        for (auto& ch : line)
            if (static_cast<unsigned char>(ch) < 32) ch = '.';
        out += line + "|" + RowAttrs(r) + "\n";
    }
    return out;
}

}  // namespace krx
