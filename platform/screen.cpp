/*
 * Holds the 25 by 80 screen as one flat array of cells. Single cells are reached through At and so
 * through the range check in Index, while Clear sweeps the array directly.
 */
#include "platform/screen.hpp"

#include "platform/check.hpp"

namespace krx {

int Screen::Index(int row, int col) {
    KRX_CHECK(row >= 1 && row <= kRows && col >= 1 && col <= kCols);
    // Row 2, column 1 gives 80; row 25, column 80 gives 1999, the last cell.
    return (row - 1) * kCols + (col - 1);
}

void Screen::Clear(uint8_t attr) {
    for (auto& c : m_cells) c = Cell{' ', attr};
}

void Screen::ClearRow(int row, uint8_t attr) {
    for (int c = 1; c <= kCols; ++c) At(row, c) = Cell{' ', attr};
}

void Screen::ScrollUp(int top, int bottom, uint8_t attr) {
    // Goes from the top down, so each row is copied upwards before it is overwritten; when top
    // equals bottom only the blanking is left.
    for (int r = top; r < bottom; ++r)
        for (int c = 1; c <= kCols; ++c) At(r, c) = At(r + 1, c);
    ClearRow(bottom, attr);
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
