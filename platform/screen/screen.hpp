// The PC text screen as a value: 25 rows of 80 cells, each a CP437 character code and a colour
// attribute (background in the high nibble, foreground in the low one: 0x07 is light grey on black,
// 0x70 black on light grey), and the cursor. No IO: renderers draw it, tests read it.
//
// The screen also marks what has changed since a renderer last took it: the rows written to, and
// how far rows were scrolled. A renderer compares only the marked rows with what it drew, and can
// move scrolled rows on the terminal instead of drawing them again. The marks are hints that may
// cover more than changed (a row written with what it held is marked too); they take no part in
// comparing screens.
//
// Rows are kept in any order behind a table of which stored row each screen row is, so a scroll
// moves 25 entries of the table rather than the cells of every row (received text scrolls a row
// per line).
#pragma once
#include <array>
#include <cassert>
#include <cstdint>
#include <string>

namespace krx {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;
inline constexpr uint8_t kNormal = 0x07;
inline constexpr uint8_t kReverse = 0x70;

constexpr uint8_t Attr(int fg, int bg) { return static_cast<uint8_t>(((bg & 0x0F) << 4) | (fg & 0x0F)); }

struct Cell {
    uint8_t ch = ' ';
    uint8_t attr = kNormal;
    bool operator==(const Cell&) const = default;
};

struct Cursor {
    int row = 1;  // 1..25
    int col = 1;  // 1..80
    bool shown = false;
    bool block = false;
    bool operator==(const Cursor&) const = default;
};

// Rows top..bottom moved up by `lines` since the marks were cleared (lines 0: no scroll, or scrolls
// of different regions that a renderer cannot replay).
struct ScrollMark {
    int top = 0, bottom = 0, lines = 0;
    bool operator==(const ScrollMark&) const = default;
};

class Screen {
  public:
    Screen() { Clear(kNormal); }

    // Rows and columns count from 1. Unchecked but in debug builds: every writer keeps its position
    // on the screen (the console clamps its cursor), and this is the innermost loop of drawing.
    Cell& At(int row, int col) {
        m_changed |= RowBit(row);
        return m_cells[Index(row, col)];
    }
    const Cell& At(int row, int col) const { return m_cells[Index(row, col)]; }
    // The 80 cells of a row, one after the other.
    const Cell* Row(int row) const { return &m_cells[Index(row, 1)]; }

    void Clear(uint8_t attr);
    void ClearRow(int row, uint8_t attr);
    // Moves rows top+1..bottom up by one and blanks row bottom.
    void ScrollUp(int top, int bottom, uint8_t attr);

    // The characters of one row (CP437 codes), optionally a slice of it.
    std::string RowText(int row) const;
    std::string Text(int row, int col, int len) const;
    // One letter per cell of a row: '.' normal, 'R' reverse, '?' anything else.
    std::string RowAttrs(int row) const;
    // 25 lines of text, for test failure output and debugging.
    std::string Dump() const;

    // Change marks since the last ClearMarks().
    bool RowChanged(int row) const { return (m_changed & RowBit(row)) != 0; }
    const ScrollMark& scrolled() const { return m_scrolled; }
    void ClearMarks();

    Cursor cursor;

    bool operator==(const Screen& other) const;

  private:
    int Index(int row, int col) const {
        assert(row >= 1 && row <= kRows && col >= 1 && col <= kCols);
        return m_stored[static_cast<size_t>(row - 1)] * kCols + (col - 1);
    }
    static uint32_t RowBit(int row) { return uint32_t{1} << (row - 1); }

    std::array<Cell, kRows * kCols> m_cells{};
    // The stored row of each screen row (0-based both).
    std::array<uint8_t, kRows> m_stored{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                        13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    uint32_t m_changed = 0;
    ScrollMark m_scrolled;
    // A scroll the marks cannot describe (another region than the one marked) happened.
    bool m_scroll_mixed = false;
};

}  // namespace krx
