// The PC text screen as a value: 25 rows of 80 cells, each a CP437 character code and a colour
// attribute (background in the high nibble, foreground in the low one: 0x07 is light grey on black,
// 0x70 black on light grey), and the cursor. No IO: renderers draw it, tests read it.
#pragma once
#include <array>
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

class Screen {
  public:
    Screen() { Clear(kNormal); }

    // Rows and columns count from 1.
    Cell& At(int row, int col) { return m_cells[Index(row, col)]; }
    const Cell& At(int row, int col) const { return m_cells[Index(row, col)]; }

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

    Cursor cursor;

    bool operator==(const Screen&) const = default;

  private:
    static int Index(int row, int col);
    std::array<Cell, kRows * kCols> m_cells{};
};

}  // namespace krx
