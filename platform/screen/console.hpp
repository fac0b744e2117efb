// The PC text screen as the programs write to it: the current colours, positioned output with and
// without a line end, the cursor, sounds, and the screen facility that paints a stored screen when
// a program writes its tag. Where output is to scroll (printed output shown on the screen, the terminal
// mode), a line end on row 24 scrolls rows 1 to 24; row 25, the status line, never scrolls.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/display.hpp"
#include "platform/screen/screen.hpp"
#include "platform/screen/screen_facility.hpp"

namespace krx {

class Console {
  public:
    Console(Display& display, const ScreenFacility& facility) : m_display(display), m_facility(facility) {}

    const Screen& screen() const { return m_screen; }

    void Color(int fg, int bg) { m_attr = Attr(fg, bg); }
    void Normal() { m_attr = kNormal; }
    void Reverse() { m_attr = kReverse; }
    uint8_t attr() const { return m_attr; }

    // Clears the screen in the current colours; the cursor goes to 1,1.
    void Cls();
    void Locate(int row, int col);
    void ShowCursor(bool shown) { m_screen.cursor.shown = shown; }
    void BlockCursor(bool block) { m_screen.cursor.block = block; }
    // Off (the default): a line end moves to the next row, at most to row 25, and nothing scrolls.
    void Scrolling(bool on) { m_scrolling = on; }
    int Row() const { return m_screen.cursor.row; }
    int Col() const { return m_screen.cursor.col; }

    // Writes text (CP437 codes) at the cursor in the current colours, every character as it is.
    void Print(std::string_view text);
    // The same followed by a line end.
    void PrintLine(std::string_view text = "");
    // Writes a screen tag, "~X:S=" + name + "/", followed by a line end: the screen facility paints
    // the stored screen of that name. Only the programs' own tags go this way, so no text from a
    // file, the operator or the bureau line can have a screen painted.
    void PrintTagLine(std::string_view tag);
    // Writes at a position without a line end.
    void PrintAt(int row, int col, std::string_view text) {
        Locate(row, col);
        Print(text);
    }

    void Beep() { m_display.Bell(); }
    void Tone(int hz, double seconds) { m_display.Tone(hz, seconds); }

    // Draws the screen on the display (only the changes); the screen's change marks start afresh.
    void Present() {
        m_display.Present(m_screen);
        m_screen.ClearMarks();
    }

  private:
    void LineEnd();
    void Paint(const std::string& name);
    // In place of a stored screen that cannot be found: which file, and where it was looked for.
    void ShowMissing(const std::vector<std::string>& report);

    Display& m_display;
    const ScreenFacility& m_facility;
    Screen m_screen;
    uint8_t m_attr = kNormal;
    // After a character in column 80 the cursor waits there; the next character wraps.
    bool m_wrap_pending = false;
    bool m_scrolling = false;
};

}  // namespace krx
