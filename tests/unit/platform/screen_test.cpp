/*
 * Prints through a Console on a HeadlessDisplay and reads the result back from con.screen(),
 * checking where the cursor lands and which rows change. The first two tests give the
 * ScreenFacility an empty folder list, as they print plain text. The last one gives it the screens
 * folder, so that a tag can paint a form.
 */
#include <gtest/gtest.h>

#include "drive/headless.hpp"
#include "platform/screen/console.hpp"

namespace krx {
namespace {

TEST(Console, LineEndOnRow24ScrollsRowsOneTo24OnlyWhereOutputScrolls) {
    HeadlessDisplay d;
    ScreenFacility f({});
    Console con(d, f);
    con.Locate(24, 1);
    con.PrintLine("fixed");
    EXPECT_EQ(con.Row(), 25);
    EXPECT_EQ(con.screen().Text(24, 1, 5), "fixed");
    con.Scrolling(true);
    // Row 1 is marked so that the scroll shows as its loss, and row 25 so that it shows as staying
    // put.
    con.PrintAt(1, 1, "first");
    con.PrintAt(25, 1, "status");
    con.Locate(24, 1);
    con.PrintLine("last");
    EXPECT_EQ(con.screen().Text(23, 1, 4), "last");
    EXPECT_EQ(con.screen().Text(24, 1, 4), "    ");
    EXPECT_EQ(con.screen().Text(25, 1, 6), "status");
    EXPECT_NE(con.screen().Text(1, 1, 5), "first");
}

TEST(Console, EightyCharactersThenLineEndAdvanceOneRow) {
    HeadlessDisplay d;
    ScreenFacility f({});
    Console con(d, f);
    con.Locate(3, 1);
    con.PrintLine(std::string(80, 'x'));
    EXPECT_EQ(con.Row(), 4);
    // Filling row 25 to its last column leaves the cursor on that row.
    con.PrintAt(25, 1, std::string(80, ' '));
    EXPECT_EQ(con.Row(), 25);
}

}  // namespace
}  // namespace krx

namespace krx::test {
namespace {

TEST(ScreenFacility, PaintsOnlyTheProgramsOwnTagsNeverTextThatContainsOne) {
    HeadlessDisplay d;
    ScreenFacility f({ScreensDir()});
    Console con(d, f);
    con.PrintLine("reply text ~X:S=MAINMEN/ from the line");
    EXPECT_EQ(con.screen().Text(1, 1, 38), "reply text ~X:S=MAINMEN/ from the line");
    EXPECT_EQ(con.screen().RowText(21).find("Enter your selection:"), std::string::npos);
    con.Cls();
    con.PrintTagLine("~X:S=MAINMEN/");
    EXPECT_NE(con.screen().RowText(21).find("Enter your selection:"), std::string::npos);
    // The form reaches row 21, yet the cursor moves on by one row only, from 1 to 2.
    EXPECT_EQ(con.Row(), 2);
}

}  // namespace
}  // namespace krx::test
