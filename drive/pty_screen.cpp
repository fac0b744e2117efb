// The emulator's screen as the tests read it, and the waits for what should appear on it.
#include <chrono>
#include <cstdio>

#include "drive/deadline.hpp"
#include "drive/pty_program.hpp"
#include "platform/screen/cp437.hpp"

namespace krx::e2e {
namespace {

// Light: shown as the background of the reverse pair.
bool LightColour(const VTermColor& c) {
    // The two default colours are settled before any index or RGB value is looked at. Among
    // indexed colours 7 is light and 8 is not; from 9 upwards they count as light.
    if (VTERM_COLOR_IS_DEFAULT_FG(&c)) return true;
    if (VTERM_COLOR_IS_DEFAULT_BG(&c)) return false;
    if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx == 7 || c.indexed.idx >= 9;
    // The channels add up as int, so they cannot wrap. The limit 384 is an average of 128: 200,
    // 200, 0 gives 400 and is light, 255, 0, 0 gives 255 and is not.
    return c.rgb.red + c.rgb.green + c.rgb.blue >= 3 * 128;
}

}  // namespace

VTermScreenCell PtyProgram::CellAt(int row, int col) const {
    // A position outside the window yields this zeroed cell, which Char turns into a blank and
    // Reverse finds dark, so callers need no range check.
    VTermScreenCell cell{};
    if (row < 1 || row > m_rows || col < 1 || col > m_cols) return cell;
    vterm_screen_get_cell(m_screen, VTermPos{row - 1, col - 1}, &cell);
    return cell;
}

char32_t PtyProgram::Char(int row, int col) const {
    char32_t c = CellAt(row, col).chars[0];
    return c == 0 ? U' ' : c;
}

std::string PtyProgram::Text(int row, int col, int len) const {
    std::string out;
    // One character is added per cell, so the result can be longer than len in bytes.
    for (int c = col; c < col + len; ++c) out += Utf8Encode(Char(row, c));
    return out;
}

std::string PtyProgram::Row(int row) const { return Text(row, 1, m_cols); }

bool PtyProgram::Reverse(int row, int col) const {
    VTermScreenCell cell = CellAt(row, col);
    // The emulator reports fg and bg unswapped even when the reverse attribute is set, so the
    // colour behind the text is then fg. Reverse on black over white therefore shows a black
    // background and gives false.
    return LightColour(cell.attrs.reverse ? cell.fg : cell.bg);
}

bool PtyProgram::Bold(int row, int col) const { return CellAt(row, col).attrs.bold; }

std::string PtyProgram::Attrs(int row) const {
    std::string out;
    for (int c = 1; c <= m_cols; ++c) out += Reverse(row, c) ? 'R' : '.';
    return out;
}

CursorState PtyProgram::Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(m_vt), &pos);
    // libvterm counts from 0. The state gives only the position, so visibility comes from the
    // member.
    return {pos.row + 1, pos.col + 1, m_cursor_visible};
}

std::string PtyProgram::Dump() const {
    std::string out = "\n";
    for (int r = 1; r <= m_rows; ++r) {
        char num[16];
        std::snprintf(num, sizeof num, "%2d|", r);
        out += num + Row(r) + "|\n";
    }
    return out;
}

bool PtyProgram::WaitFor(const std::function<bool()>& done, double timeout) {
    double deadline = Now() + timeout;
    for (;;) {
        // Reading before the first test lets even a zero timeout judge current output, and testing
        // before the deadline check accepts text that arrived at the last moment.
        Pump();
        if (done()) return true;
        if (Now() >= deadline) return false;
        ReadSome(MsUntil(deadline));
    }
}

bool PtyProgram::WaitForText(int row, int col, std::string_view utf8, double timeout) {
    std::u32string want = DecodeUtf8(utf8);
    return WaitFor(
        [&] {
            // An empty text matches at once; beyond the right edge only blanks can match.
            for (size_t i = 0; i < want.size(); ++i)
                if (Char(row, col + static_cast<int>(i)) != want[i]) return false;
            return true;
        },
        timeout);
}

bool PtyProgram::WaitForTextAnywhere(std::string_view utf8, double timeout) {
    return WaitFor(
        [&] {
            // Rows are searched one by one, so text wrapped onto the next row is not found.
            for (int r = 1; r <= m_rows; ++r)
                if (Row(r).find(utf8) != std::string::npos) return true;
            return false;
        },
        timeout);
}

bool PtyProgram::WaitForCursor(int row, int col, double timeout) {
    return WaitFor(
        [&] {
            CursorState c = Cursor();
            return c.visible && c.row == row && c.col == col;
        },
        timeout);
}

bool PtyProgram::WaitForQuiet(double quiet, double timeout) {
    double deadline = Now() + timeout;
    for (;;) {
        // Each piece of output restarts the quiet period: with quiet 0.2, output at 0.1 moves the
        // earliest success to 0.3. When the deadline cuts the period short, the silence does not
        // count as success.
        double until = std::min(deadline, Now() + quiet);
        if (!ReadSome(MsUntil(until))) return Now() < deadline;
        if (Now() >= deadline) return false;
    }
}

}  // namespace krx::e2e
