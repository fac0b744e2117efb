/*
 * Tests reading and writing request files directly, without running an entry program. A client
 * file is a run of 27-line requests and a list file has 15 lines; the readers return a status
 * together with the data, and hand out no data unless the status is Loaded. The writers return an
 * empty string on success and an error text otherwise. A Headless system supplies the file access
 * and the shared state that the writers take their data from.
 */
#include "entry/common/request_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/unit/entry/entry_fixture.hpp"

namespace krx::test {
namespace {

// Turns a status into text so that a failed comparison prints its name. The switch has no default,
// so a compiler that checks enum switches can point out a status added later; "?" covers a value
// outside the enum.
std::string StatusName(RequestFileStatus s) {
    switch (s) {
        case RequestFileStatus::Loaded:
            return "Loaded";
        case RequestFileStatus::Unreadable:
            return "Unreadable";
        case RequestFileStatus::Incomplete:
            return "Incomplete";
        case RequestFileStatus::TooMany:
            return "TooMany";
        case RequestFileStatus::Damaged:
            return "Damaged";
    }
    return "?";
}

TEST(ClientFile, ReadsWholeRequestsOnlyAndAtMost200) {
    // Fields 1, 6 and 27 are filled so that the first line, one in the middle and the last must
    // each land in the right place.
    std::vector<std::string> one = RequestLines({{1, std::string(25, 'A')}, {6, "1/02/60"}, {27, "J"}});
    // Builds n whole requests followed by the first extra lines of another: repeat(2, 26) gives 2
    // * 27 + 26 = 80 lines, one short of three requests. Such a file yields no records at all, not
    // the two whole ones.
    auto repeat = [&](int n, int extra) {
        std::vector<std::string> lines;
        for (int i = 0; i < n; ++i) lines.insert(lines.end(), one.begin(), one.end());
        lines.insert(lines.end(), one.begin(), one.begin() + extra);
        return Lines(lines);
    };
    struct Case {
        std::string name, contents;
        RequestFileStatus status;
        size_t records;
    } cases[] = {
        {"empty", "", RequestFileStatus::Loaded, 0},
        {"27 lines", repeat(1, 0), RequestFileStatus::Loaded, 1},
        {"54 lines", repeat(2, 0), RequestFileStatus::Loaded, 2},
        {"1 line", repeat(0, 1), RequestFileStatus::Incomplete, 0},
        {"27 + 1 lines", repeat(1, 1), RequestFileStatus::Incomplete, 0},
        {"54 + 26 lines", repeat(2, 26), RequestFileStatus::Incomplete, 0},
        {"200 requests", repeat(200, 0), RequestFileStatus::Loaded, 200},
        {"201 requests", repeat(201, 0), RequestFileStatus::TooMany, 0},
        {"last line without line end", repeat(1, 0).substr(0, repeat(1, 0).size() - 2),
         RequestFileStatus::Loaded, 1},
    };
    for (const auto& c : cases) {
        Headless h;
        h.WriteFile("CLIENT.DAT", c.contents);
        ClientFileRead read = ReadClientFile(h.files, "CLIENT.DAT");
        EXPECT_EQ(StatusName(read.status), StatusName(c.status)) << c.name;
        // An ASSERT, since with a wrong count back() below might be called on an empty vector.
        ASSERT_EQ(read.records.size(), c.records) << c.name;
        if (c.records > 0) {
            EXPECT_EQ(read.records.back()[1], std::string(25, 'A'));
            EXPECT_EQ(read.records.back()[6], "1/02/60");
            EXPECT_EQ(read.records.back()[27], "J");
        }
    }
    Headless h;
    // Nothing was written in this system, so the file is missing. That is Unreadable, whereas an
    // empty client file is Loaded with no requests.
    EXPECT_EQ(StatusName(ReadClientFile(h.files, "CLIENT.DAT").status), "Unreadable");
}

// A line the form could not have produced would reach the form, the printer and the bureau line:
// the file is not loaded at all.
TEST(ClientFile, ALineTooLongOrWithControlCharactersMakesTheFileDamaged) {
    // Field 1 takes 25 characters, field 5 takes 11 and field 27 takes 1. A trailing blank counts
    // towards the width: "123-45-6789 " has 12 characters and is refused.
    struct Case {
        std::string name;
        int field;
        std::string text;
        RequestFileStatus status;
    } cases[] = {
        {"field 1 at its width", 1, std::string(25, 'X'), RequestFileStatus::Loaded},
        {"field 1 one longer", 1, std::string(26, 'X'), RequestFileStatus::Damaged},
        {"field 27 of two characters", 27, "JI", RequestFileStatus::Damaged},
        {"field 5 with a trailing blank beyond 11", 5, "123-45-6789 ", RequestFileStatus::Damaged},
        {"a tab", 16, "SPRING\tFIELD", RequestFileStatus::Damaged},
        {"a carriage return inside", 2, "JO\rHN", RequestFileStatus::Damaged},
        {"DC3 (the bureau's end of request)", 14, "MAIN\x13", RequestFileStatus::Damaged},
        {"DEL", 3, "A\x7f", RequestFileStatus::Damaged},
        {"a character above 126", 1, "M\xc3\xbcLLER", RequestFileStatus::Damaged},
        {"every printable character", 14, " !\"#$%&'()*+,-./09:;", RequestFileStatus::Loaded},
    };
    for (const auto& c : cases) {
        Headless h;
        // The text under test goes into the second request, behind a good first one, so that the
        // count of 0 below shows that a damaged line also discards the requests read before it.
        auto second = RequestLines({{1, "SECOND"}});
        auto lines = RequestLines({{1, "FIRST"}});
        second[static_cast<size_t>(c.field - 1)] = c.text;
        lines.insert(lines.end(), second.begin(), second.end());
        h.WriteFile("CLIENT.DAT", Lines(lines));
        ClientFileRead read = ReadClientFile(h.files, "CLIENT.DAT");
        EXPECT_EQ(StatusName(read.status), StatusName(c.status)) << c.name;
        EXPECT_EQ(read.records.size(), c.status == RequestFileStatus::Loaded ? 2u : 0u) << c.name;
    }
}

TEST(ListFile, FifteenLinesLoadFewerDoNotLaterOnesAreIgnored) {
    std::vector<std::string> fifteen;
    // Entries 4, 8 and 12 are empty, so a reader that skipped empty lines would shift the later
    // ones and fail the comparison.
    for (int i = 1; i <= 15; ++i) fifteen.push_back(i % 4 == 0 ? "" : "CODE" + std::to_string(i));
    auto first = [&](int n) { return std::vector<std::string>(fifteen.begin(), fifteen.begin() + n); };
    auto more = fifteen;
    // This line has a control character and is too long, so it would make the file Damaged if
    // lines after the fifteenth were checked.
    more.push_back("IGNORED\x01 AND FAR TOO LONG FOR ANY ENTRY");
    struct Case {
        std::string name, contents;
        int width;
        RequestFileStatus status;
    } cases[] = {
        {"15 lines", Lines(fifteen), kDecodeEntryWidth, RequestFileStatus::Loaded},
        {"16 lines, the 16th damaged", Lines(more), kDecodeEntryWidth, RequestFileStatus::Loaded},
        {"14 lines", Lines(first(14)), kDecodeEntryWidth, RequestFileStatus::Incomplete},
        {"1 line", Lines(first(1)), kDecodeEntryWidth, RequestFileStatus::Incomplete},
        {"empty", "", kDecodeEntryWidth, RequestFileStatus::Incomplete},
        {"15 empty lines", Lines(std::vector<std::string>(15)), kDecodeEntryWidth, RequestFileStatus::Loaded},
        {"decode entry of 16", Lines([&] {
             auto l = fifteen;
             l[2] = std::string(16, 'A');
             return l;
         }()),
         kDecodeEntryWidth, RequestFileStatus::Damaged},
        {"socsec entry of 12", Lines([&] {
             auto l = fifteen;
             // Twelve characters, one more than the social security width of 11, though they would
             // fit a decode entry: the width passed in decides.
             l[2] = "123-45-67890";
             return l;
         }()),
         kSocsecEntryWidth, RequestFileStatus::Damaged},
        {"socsec entry with a form feed", Lines([&] {
             auto l = fifteen;
             l[14] = "123-45\f";
             return l;
         }()),
         kSocsecEntryWidth, RequestFileStatus::Damaged},
    };
    for (const auto& c : cases) {
        Headless h;
        // The social security cases use this file name too; what separates the two kinds of list
        // for the reader is the width argument.
        h.WriteFile("DECODE.DAT", c.contents);
        ListFileRead read = ReadListFile(h.files, "DECODE.DAT", c.width);
        EXPECT_EQ(StatusName(read.status), StatusName(c.status)) << c.name;
        // The file of 15 empty lines loads, but its entries are all empty, so it shares the check
        // below with the files that fail to load.
        if (c.status == RequestFileStatus::Loaded && c.name != "15 empty lines") {
            for (int i = 1; i <= 15; ++i)
                EXPECT_EQ(read.entries[i], fifteen[static_cast<size_t>(i - 1)]) << c.name;
        } else {
            for (int i = 1; i <= 15; ++i) EXPECT_EQ(read.entries[i], "") << c.name;
        }
    }
    Headless h;
    EXPECT_EQ(StatusName(ReadListFile(h.files, "SOCSEC.DAT", kSocsecEntryWidth).status), "Unreadable");
}

TEST(RequestFiles, WritesAreCrLfOwnerOnlyAndKeepThePreviousFileAsBak) {
    Headless h;
    h.G.CLIENT[1] = ClientRecord{};
    h.G.CLIENT[1][1] = "SMITH";
    h.G.CLIENT[1][27] = "I";
    // CLIENTNEXT is the number of the next free record. With 2, record 1 alone is written, and
    // this text must not reach the file.
    h.G.CLIENT[2][1] = "NOT POSTED";
    h.G.CLIENTNEXT = 2;
    h.WriteFile("CLIENT.DAT", "old requests\r\n");
    ASSERT_EQ(WriteClientFile(h.files, "CLIENT.DAT", h.G), "");
    // One line, 25 empty ones and one more make the 27 of a request; fields without a value still
    // take up their lines.
    EXPECT_EQ(*h.ReadFile("CLIENT.DAT"), "SMITH\r\n" + Lines(std::vector<std::string>(25)) + "I\r\n");
    EXPECT_EQ(*h.ReadFile("CLIENT.BAK"), "old requests\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(h.Path("CLIENT.DAT").c_str(), &st), 0);
    // The mask leaves the permission bits without the file type; 0600 is read and write for the
    // owner and nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ListEntries entries{};
    entries[1] = "A1";
    entries[15] = "Z9";
    ASSERT_EQ(WriteListFile(h.files, "DECODE.DAT", entries), "");
    EXPECT_EQ(*h.ReadFile("DECODE.DAT"), "A1\r\n" + Lines(std::vector<std::string>(13)) + "Z9\r\n");
    EXPECT_FALSE(h.ReadFile("DECODE.BAK")) << "nothing to keep the first time";
    ASSERT_EQ(::stat(h.Path("DECODE.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // With 1 as the next free record there are no requests, and the file is written with no bytes,
    // which reads back as zero requests.
    h.G.CLIENTNEXT = 1;
    ASSERT_EQ(WriteClientFile(h.files, "CLIENT.DAT", h.G), "");
    EXPECT_EQ(*h.ReadFile("CLIENT.DAT"), "");
    // The file just replaced becomes the .BAK, so "old requests" is gone: a single earlier version
    // is kept.
    EXPECT_EQ(h.ReadFile("CLIENT.BAK")->substr(0, 7), "SMITH\r\n");
}

TEST(RequestFiles, AFailedWriteLeavesTheFileAndItsBakAsTheyWere) {
    // Where the write can fail: creating the new file, or keeping the old one as .BAK.
    for (const char* blocked : {"CLIENT.DAT.tmp", "CLIENT.BAK.tmp"}) {
        Headless h;
        h.WriteFile("CLIENT.DAT", "today\r\n");
        h.WriteFile("CLIENT.BAK", "yesterday\r\n");
        // A directory under the name of the temporary file makes creating that file fail, which
        // stops the write at the chosen step.
        std::filesystem::create_directory(h.Path(blocked));
        // The write would produce an empty file, so "today" still being there shows that nothing
        // was replaced.
        h.G.CLIENTNEXT = 1;
        EXPECT_NE(WriteClientFile(h.files, "CLIENT.DAT", h.G), "") << blocked;
        EXPECT_EQ(*h.ReadFile("CLIENT.DAT"), "today\r\n") << blocked;
        EXPECT_EQ(*h.ReadFile("CLIENT.BAK"), "yesterday\r\n") << blocked;
    }
}

}  // namespace
}  // namespace krx::test
