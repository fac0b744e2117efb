#include "platform/base/fit_text.hpp"

#include <gtest/gtest.h>

namespace krx::test {
namespace {

TEST(FitText, APathIsShortenedBeforeAnythingElseOfTheText) {
    const std::string path = "/srv/office/shared/printers/front-desk/output/LPT1.TXT";  // 54
    const std::string ledger = "/nonexistent/dir/L.csv";
    const std::string named = "/srv/office/records/inquiry-ledger-of-the-main-office.csv";
    struct Case {
        std::string text, part;
        size_t width;
        std::string fitted;
    } cases[] = {
        {"LPT1 is " + path, path, 80, "LPT1 is " + path},
        // In its middle, as long as the end keeps the whole file name.
        {"LPT1 is " + path + ": No such file or directory", path, 80,
         "LPT1 is /srv/office/shared/pr...-desk/output/LPT1.TXT: No such file or directory"},
        {"LPT1 is " + path + ": No such file or directory", path, 60,
         "LPT1 is /srv/office...ut/LPT1.TXT: No such file or directory"},
        {"Inquiry ledger " + ledger + " cannot be written: Permission denied; no call is made", ledger, 80,
         "Inquiry ledger /n.../L.csv cannot be written: Permission denied; no call is made"},
        // Then "..." and the file name, then the file name's middle.
        {"LPT1 is " + path + ": No such file or directory", path, 47,
         "LPT1 is .../LPT1.TXT: No such file or directory"},
        {"Inquiry ledger " + named + " cannot be written: Permission denied; no call is made", named, 80,
         "Inquiry ledger .../in...sv cannot be written: Permission denied; no call is made"},
        // Then "..." alone: the reason and what is done about it are whole.
        {"Inquiry ledger " + ledger + " cannot be written: No such file or directory; no call is made",
         ledger, 80, "Inquiry ledger ... cannot be written: No such file or directory; no call is made"},
        {"Inquiry ledger " + ledger + " cannot be written: Read-only file system; no call is made", ledger,
         80, "Inquiry ledger ... cannot be written: Read-only file system; no call is made"},
        // A value is a name without folders: in its middle, then "...".
        {"Phone number in DEFAULT.DAT: " + std::string(60, '5') + " is too long", std::string(60, '5'), 60,
         "Phone number in DEFAULT.DAT: 55555555...55555555 is too long"},
        {"abcdefghij", "cdefgh", 9, "abc...hij"},
        {"abcdefghij", "cdefgh", 8, "ab...ij"},
        // Only when the rest does not fit beside "..." is the text cut in its own middle.
        {"abcdefghij", "ef", 8, "abc...ij"},
        {"abcdefghij", "xyz", 7, "ab...ij"},
        {"abcdefghij", "", 3, "abc"},
    };
    for (const auto& c : cases) {
        std::string fitted = FitWithin(c.text, c.part, c.width);
        EXPECT_EQ(fitted, c.fitted) << c.text;
        EXPECT_LE(fitted.size(), c.width);
    }
}

// A message that would lose its file name or its reason on one row is said in pieces, each on the
// row in turn, broken after a ": " or "; "; one that fits with its path shortened to the file name
// stays one message.
TEST(FitText, AMessageTooLongForOneRowIsSaidInPiecesWithNothingCutOut) {
    const std::string ledger = "/nonexistent/dir/L.csv";
    const std::string key = "/srv/office/records/LEDGER.KEY";
    const std::string deep = "/srv/office/records/kept/for/the/auditors/LEDGER.CSV";
    struct Case {
        std::string text, part;
        std::vector<std::string> pieces;
    } cases[] = {
        {"Inquiry ledger " + deep + " cannot be written: Is a directory; no call is made",
         deep,
         {"Inquiry ledger .../LEDGER.CSV cannot be written: Is a directory; no call is made"}},
        {"Inquiry ledger " + ledger + " cannot be written: No such file or directory; no call is made",
         ledger,
         {"Inquiry ledger /nonexistent/dir/L.csv cannot be written:",
          "No such file or directory; no call is made"}},
        {"Inquiry ledger LEDGER.CSV cannot be written: its key " + key +
             ": Permission denied; no call is made",
         "LEDGER.CSV",
         {"Inquiry ledger LEDGER.CSV cannot be written:",
          "its key " + key + ": Permission denied; no call is made"}},
        {"Inquiry ledger LEDGER.CSV cannot be written: its last line is not a ledger line (its time is not "
         "a time); check it with krx-ledger verify; no call is made",
         "LEDGER.CSV",
         {"Inquiry ledger LEDGER.CSV cannot be written:",
          "its last line is not a ledger line (its time is not a time);",
          "check it with krx-ledger verify; no call is made"}},
    };
    for (const auto& c : cases) EXPECT_EQ(MessagesWithin(c.text, c.part), c.pieces) << c.text;
}

// Every message that names a path on the status row, with paths of any length and the longest
// reasons the system gives there: it fits the row, and what comes before and after the path is
// whole.
TEST(FitText, EveryRowMessageKeepsItsReasonWhateverThePath) {
    const std::vector<std::string> opening = {"No such file or directory", "Permission denied",
                                              "Read-only file system", "Is a directory",
                                              "not a regular file"};
    // An open file fails with these.
    const std::vector<std::string> writing = {"No space left on device", "Disk quota exceeded",
                                              "Input/output error", "File too large"};
    struct Message {
        std::string before, after;
        std::vector<std::string> reasons;
    };
    const Message messages[] = {
        {"Inquiry ledger ", " cannot be written: %; no call is made", opening},
        {"Inquiry ledger ", " cannot be read: %; no call is made", opening},
        {"Inquiry ledger ", " cannot be written: %; the call is ended", writing},
        {"The session log cannot be written: ", ": %", opening},
        {"LPT1 is ", ": %", opening},
        {"LPT1 is ", ": a link, which is not followed", {""}},
    };
    const std::string folders = "/srv/office-records/kept/for/the/auditors/of/the/bureau/";
    for (const std::string& path : {folders + "LEDGER.CSV", folders + std::string(70, 'x') + ".csv",
                                    std::string(90, 'y'), std::string("L.csv")})
        for (const Message& m : messages)
            for (const std::string& reason : m.reasons) {
                std::string after = m.after;
                if (size_t at = after.find('%'); at != std::string::npos) after.replace(at, 1, reason);
                std::string fitted = FitWithin(m.before + path + after, path);
                EXPECT_LE(fitted.size(), kRowWidth) << fitted;
                EXPECT_TRUE(fitted.starts_with(m.before)) << fitted;
                EXPECT_TRUE(fitted.ends_with(after)) << fitted;
            }
}

}  // namespace
}  // namespace krx::test
