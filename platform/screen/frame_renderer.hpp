// Draws the screen model on a terminal: the bytes that take the terminal from the frame it shows
// to the next one. It keeps a copy of what the terminal shows and compares only the rows the
// screen marks as changed; rows the screen scrolled are moved on the terminal (a scrolling region)
// before they are compared, so received text that scrolls costs only its new line. It writes
// nothing itself: the terminal back end sends a frame in one write, and tests read the bytes.
//
// Cells: a light background (light grey, or a bright colour but dark grey) is reverse video, a
// bright foreground bold, and the same colour in front and behind shows a blank, as on the PC.
#pragma once
#include <string>

#include "platform/screen/screen.hpp"
#include "platform/screen/terminal_codes.hpp"

namespace krx {

class FrameRenderer {
  public:
    explicit FrameRenderer(TerminalCodes codes);

    // The window's size (at least 25 rows of 80 columns).
    void SetWindow(int rows, int cols);
    // What the terminal shows is unknown (a new or resized window, or something else drew on it):
    // the next frame clears it and draws every cell.
    void Invalidate();
    // Appends the bytes that make the terminal show the screen.
    void Frame(const Screen& screen, std::string& out);
    // Changed the cursor's shape at some time: the terminal's normal shape is to be put back.
    bool shape_changed() const { return m_shape_changed; }
    const TerminalCodes& codes() const { return m_codes; }

  private:
    void Scroll(const ScrollMark& mark, std::string& out);
    void DrawRow(int row, const Cell* want, std::string& out);
    void PutCell(const Cell& cell, std::string& out);
    void SetAttributes(bool reverse, bool bold, std::string& out);
    void MoveTo(int row, int col, std::string& out);
    void PlaceCursor(const Cursor& cursor, std::string& out);

    TerminalCodes m_codes;
    bool m_off_ends_line_drawing;
    int m_window_rows = kRows, m_window_cols = kCols;
    bool m_valid = false;
    Screen m_drawn;
    // The terminal's cursor position (0: not known) and modes (-1: not known).
    int m_row = 0, m_col = 0;
    int m_reverse = -1, m_bold = -1, m_line_drawing = -1;
    int m_visible = -1, m_block = -1;
    bool m_shape_changed = false;
};

}  // namespace krx
