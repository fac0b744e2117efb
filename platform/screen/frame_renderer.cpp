#include "platform/screen/frame_renderer.hpp"

#include <algorithm>

namespace krx {
namespace {

// Equal cells between two changes up to this many are written again rather than moved over: a
// cursor move costs more.
constexpr int kRewriteGap = 4;

bool LightBackground(int bg) { return bg == 7 || bg >= 9; }

}  // namespace

FrameRenderer::FrameRenderer(TerminalCodes codes)
    : m_codes(std::move(codes)),
      m_off_ends_line_drawing(m_codes.line_drawing_off.empty() ||
                              m_codes.attrs_off.find(m_codes.line_drawing_off) != std::string::npos) {}

void FrameRenderer::SetWindow(int rows, int cols) {
    m_window_rows = rows;
    m_window_cols = cols;
}

void FrameRenderer::Invalidate() {
    m_valid = false;
    m_visible = -1;
}

void FrameRenderer::Frame(const Screen& screen, std::string& out) {
    bool all = !m_valid;
    if (!m_valid) {
        SetAttributes(false, false, out);
        out += m_codes.clear;
        m_drawn.Clear(kNormal);
        m_row = m_col = 1;
        m_valid = true;
    } else if (screen.scrolled().lines > 0) {
        Scroll(screen.scrolled(), out);
    }
    // A cursor that is to be hidden goes before the drawing, so it is not seen moving about.
    if (!screen.cursor.shown && m_visible != 0) {
        out += m_codes.hide_cursor;
        m_visible = 0;
    }
    for (int r = 1; r <= kRows; ++r)
        if (all || screen.RowChanged(r)) DrawRow(r, screen.Row(r), out);
    PlaceCursor(screen.cursor, out);
}

// Moves the terminal's rows as the screen's were moved, so that they need not be drawn again.
void FrameRenderer::Scroll(const ScrollMark& mark, std::string& out) {
    int height = mark.bottom - mark.top + 1;
    if (!m_codes.scroll_region || mark.lines >= height) return;
    // The lines that come in are blank in the normal colours only with the attributes off.
    SetAttributes(false, false, out);
    out += m_codes.scroll_region(mark.top, mark.bottom);
    out += m_codes.move(mark.bottom, 1);
    for (int i = 0; i < mark.lines; ++i) out += m_codes.index;
    out += m_codes.scroll_region(1, m_window_rows);
    m_row = m_col = 0;  // setting the region moves the cursor
    for (int i = 0; i < mark.lines; ++i) m_drawn.ScrollUp(mark.top, mark.bottom, kNormal);
}

void FrameRenderer::DrawRow(int row, const Cell* want, std::string& out) {
    Cell* have = &m_drawn.At(row, 1);
    int c = 0;
    while (c < kCols) {
        if (want[c] == have[c]) {
            ++c;
            continue;
        }
        int first = c, last = c;
        for (int k = c + 1; k < kCols && k - last <= kRewriteGap + 1; ++k)
            if (want[k] != have[k]) last = k;
        MoveTo(row, first + 1, out);
        for (int k = first; k <= last; ++k) {
            // Writing the bottom right cell would scroll a terminal without deferred wrapping.
            bool corner = row == m_window_rows && k + 1 == m_window_cols;
            if (corner && m_codes.last_cell_scrolls) {
                m_col = 0;
            } else {
                PutCell(want[k], out);
                m_col = k + 1 < kCols ? k + 2 : 0;  // after the last column the position is uncertain
            }
            have[k] = want[k];
        }
        c = last + 1;
    }
}

void FrameRenderer::PutCell(const Cell& cell, std::string& out) {
    int fg = cell.attr & 0x0F, bg = cell.attr >> 4;
    SetAttributes(LightBackground(bg), fg >= 8, out);
    // The same colour in front and behind shows nothing on the PC: a blank.
    const Glyph& g = m_codes.glyphs[fg == bg ? ' ' : cell.ch];
    int line = g.line_drawing ? 1 : 0;
    if (line != m_line_drawing) out += line ? m_codes.line_drawing_on : m_codes.line_drawing_off;
    m_line_drawing = line;
    out += g.bytes;
}

void FrameRenderer::SetAttributes(bool reverse, bool bold, std::string& out) {
    if (m_reverse < 0 || (m_reverse && !reverse) || (m_bold && !bold)) {
        out += m_codes.attrs_off;
        m_reverse = m_bold = 0;
        if (m_off_ends_line_drawing) m_line_drawing = 0;
    }
    if (reverse && !m_reverse) out += m_codes.reverse;
    if (bold && !m_bold) out += m_codes.bold;
    m_reverse = reverse;
    m_bold = bold;
}

void FrameRenderer::MoveTo(int row, int col, std::string& out) {
    if (m_row == row && m_col == col) return;
    if (m_row == row && m_col > 1 && col == m_col - 1)
        out += '\b';
    else
        out += m_codes.move(row, col);
    m_row = row;
    m_col = col;
}

void FrameRenderer::PlaceCursor(const Cursor& cursor, std::string& out) {
    if (!cursor.shown) return;
    MoveTo(cursor.row, cursor.col, out);
    int block = cursor.block ? 1 : 0;
    if (block != m_block && !m_codes.block_cursor.empty()) {
        // The terminal's own shape is left alone until a block is wanted.
        if (block || m_block == 1) {
            out += block ? m_codes.block_cursor : m_codes.normal_cursor;
            m_shape_changed = true;
        }
    }
    m_block = block;
    if (m_visible != 1) {
        out += m_codes.show_cursor;
        m_visible = 1;
    }
}

}  // namespace krx
