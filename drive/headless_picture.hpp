// A screen of the headless system as a picture in plain text, for golden files a reviewer reads in
// a diff: the 25 rows of characters (the CP437 cells as UTF-8), each closed by "|" so that trailing
// blanks show; an empty line; 25 rows of attribute marks, one per cell (legend in AttributeMark);
// and a line saying where the cursor is.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen/screen.hpp"

namespace krx::test {

// The mark of a cell attribute in a picture, '?' for one without a mark (the screens use no other
// attribute; one that starts to be used gets its mark here and in tests/golden/README.md):
//   '.'  normal   (light grey on black, 0x07)
//   'R'  reverse  (black on light grey, 0x70)
char AttributeMark(uint8_t attr);

// Cells shown by name instead of their text: the text at row, col, with the blanks after it up to
// the name's width, is written as name (the version on the intro, so that a new version does not
// change the picture); cells that hold anything else are written as they are.
struct Placeholder {
    int row = 0, col = 0;
    std::string text;
    std::string name;
};

struct ScreenPicture {
    std::vector<std::string> rows;   // 25 rows of text
    std::vector<std::string> marks;  // 25 rows of attribute marks
    std::string cursor;              // "cursor: row 21, column 47, shown", "cursor: hidden"
    // The cells whose attribute has no mark: "row 3, column 5: attribute 0x1E".
    std::vector<std::string> unmarked;

    // The picture as its golden file holds it, and back.
    std::string Text() const;
    static ScreenPicture Parse(const std::string& text);
};

ScreenPicture PictureOf(const Screen& screen, const std::vector<Placeholder>& placeholders = {});

// The rows in which two pictures differ, each as the expected and the actual row one above the
// other; "" when they are the same.
std::string PictureDiff(const ScreenPicture& expected, const ScreenPicture& actual);

}  // namespace krx::test
