/*
 * Turns a screen into plain text and back, and compares two such pictures. PictureOf walks the
 * cells once, building the character row and the mark row side by side and letting placeholders
 * replace changing text. Text and Parse must agree on the line layout and on the closing bar, or a
 * picture would not survive being written and read again. PictureDiff compares rows, marks and
 * cursor but not the unmarked list, which Text does not write either.
 */
#include "drive/headless_picture.hpp"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/screen/cp437.hpp"

namespace krx::test {
namespace {

constexpr int kCursorLine = 2 * kRows + 1;  // after the rows, an empty line and the marks

std::string Closed(const std::string& row) { return row + "|"; }

std::string Unclosed(const std::string& line) {
    // Only one bar is taken off, so a row that itself ends in a bar keeps it: "ab||" gives "ab|".
    return !line.empty() && line.back() == '|' ? line.substr(0, line.size() - 1) : line;
}

void DiffLines(const std::string& what, const std::vector<std::string>& expected,
               const std::vector<std::string>& actual, std::string& out) {
    // Runs to the longer of the two lists, so a missing or surplus row is reported against
    // "(none)" instead of being passed over.
    for (size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
        std::string e = i < expected.size() ? expected[i] : "(none)";
        std::string a = i < actual.size() ? actual[i] : "(none)";
        if (e == a) continue;
        char row[16];
        std::snprintf(row, sizeof row, "%2zu", i + 1);
        out += what + " row " + row + " expected |" + e + "|\n";
        out += what + " row " + row + " actual   |" + a + "|\n";
    }
}

}  // namespace

char AttributeMark(uint8_t attr) {
    switch (attr) {
        case 0x07:
            return '.';
        case 0x70:
            return 'R';
        default:
            return '?';
    }
}

namespace {

// How many cells the placeholder stands for at row, col: its text and the blanks after it up to the
// placeholder's own width, so that the row keeps its width; 0 when the cells do not hold that.
int Covered(const Screen& screen, const Placeholder& ph, int row, int col) {
    if (ph.row != row || ph.col != col) return 0;
    int text = static_cast<int>(ph.text.size());
    // The wider of text and name decides: a text of 3 and a name of 7 need 4 blanks after the
    // text, while a text of 5 and a name of 3 give the name padded with 2 blanks.
    int cells = std::max(text, static_cast<int>(ph.name.size()));
    if (col + cells - 1 > kCols || screen.Text(row, col, text) != ph.text) return 0;
    if (screen.Text(row, col + text, cells - text) != std::string(static_cast<size_t>(cells - text), ' '))
        return 0;
    return cells;
}

}  // namespace

ScreenPicture PictureOf(const Screen& screen, const std::vector<Placeholder>& placeholders) {
    ScreenPicture p;
    for (int r = 1; r <= kRows; ++r) {
        std::string text, marks;
        for (int c = 1; c <= kCols; ++c) {
            const Cell& cell = screen.At(r, c);
            char mark = AttributeMark(cell.attr);
            marks += mark;
            if (mark == '?') {
                char where[64];
                std::snprintf(where, sizeof where, "row %d, column %d: attribute 0x%02X", r, c, cell.attr);
                p.unmarked.push_back(where);
            }
            int named = 0;
            // The first placeholder that fits wins, so their order matters if two name the same
            // cell.
            for (const Placeholder& ph : placeholders) {
                named = Covered(screen, ph, r, c);
                if (named == 0) continue;
                text += ph.name + std::string(static_cast<size_t>(named) - ph.name.size(), ' ');
                break;
            }
            if (named > 0) {
                // The mark of the first cell is already in place, so this starts at the second;
                // the marks row keeps one mark per cell.
                for (int i = 1; i < named; ++i) marks += AttributeMark(screen.At(r, c + i).attr);
                // The loop's own step adds the last one: a placeholder of 7 cells at column 10
                // continues at column 17.
                c += named - 1;
                continue;
            }
            text += Utf8Encode(Cp437ToUnicode(cell.ch));
        }
        p.rows.push_back(text);
        p.marks.push_back(marks);
    }
    // Where a hidden cursor stands shows nowhere.
    const Cursor& k = screen.cursor;
    p.cursor = !k.shown ? "cursor: hidden"
                        : "cursor: row " + std::to_string(k.row) + ", column " + std::to_string(k.col) +
                              (k.block ? ", shown as a block" : ", shown");
    return p;
}

std::string ScreenPicture::Text() const {
    std::string out;
    for (const auto& r : rows) out += Closed(r) + "\n";
    out += "\n";
    for (const auto& m : marks) out += Closed(m) + "\n";
    out += cursor + "\n";
    return out;
}

// A text that is cut short gives fewer rows, which PictureDiff then shows as "(none)".
ScreenPicture ScreenPicture::Parse(const std::string& text) {
    ScreenPicture p;
    std::istringstream in(text);
    std::string line;
    for (int i = 0; std::getline(in, line); ++i) {
        if (i < kRows)
            p.rows.push_back(Unclosed(line));
        else if (i > kRows && i <= 2 * kRows)
            p.marks.push_back(Unclosed(line));
        else if (i == kCursorLine)
            p.cursor = line;
    }
    return p;
}

std::string PictureDiff(const ScreenPicture& expected, const ScreenPicture& actual) {
    std::string out;
    DiffLines("text ", expected.rows, actual.rows, out);
    DiffLines("marks", expected.marks, actual.marks, out);
    if (expected.cursor != actual.cursor)
        out += "expected " + expected.cursor + "\nactual   " + actual.cursor + "\n";
    return out;
}

}  // namespace krx::test
