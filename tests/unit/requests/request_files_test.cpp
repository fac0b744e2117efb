/*
 * Exercises reading, writing, checking and keeping aside of the request file and the fifteen-line
 * list files, against real files on disk. The table-driven tests put bytes into a folder through
 * Headless, call the reader or writer on h.files, then compare the status, the loaded values or
 * the bytes left behind. A new Headless is made for each table case, so no case sees another's
 * files. The write and keep-aside tests work the other way: they run several calls on one folder,
 * because what a call does there depends on the files that earlier calls left.
 */
#include "requests/request_files.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include "requests/kept_aside.hpp"
#include "tests/unit/entry/entry_fixture.hpp"

namespace krx::test {
namespace {

// Turns a status into its name so that a failed comparison prints a word such as Damaged instead
// of a raw enum value. A status added to the enum needs its own case here, or it comes out as "?"
// and two different unknown values would compare equal.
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

// An empty file is a valid file of no requests, while a missing one is Unreadable. A partial
// request at the end refuses the whole file: with 27 + 1 lines even the complete first request is
// not handed over.
TEST(ClientFile, ReadsWholeRequestsOnlyAndAtMost200) {
    // One request takes 27 lines, one for each field, and the fields not named here are left
    // empty.
    std::vector<std::string> one = RequestLines({{1, std::string(25, 'A')}, {6, "1/02/60"}, {27, "J"}});
    // Builds n whole requests followed by the first extra lines of one more. For example,
    // repeat(2, 26) gives 2 * 27 + 26 = 80 lines, one short of a third request.
    auto repeat = [&](int n, int extra) {
        std::vector<std::string> lines;
        for (int i = 0; i < n; ++i) lines.insert(lines.end(), one.begin(), one.end());
        lines.insert(lines.end(), one.begin(), one.begin() + extra);
        return Lines(lines);
    };
    // The last case cuts two characters, the final CR LF, so the text ends right after the J of
    // field 27. That line still counts as the 27th.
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
        // This has to be an ASSERT: back() below on an empty vector would be undefined behaviour
        // if the count were wrong.
        ASSERT_EQ(read.records.size(), c.records) << c.name;
        // Records are indexed by field number from 1. Looking at the last record shows that the
        // lines have not drifted out of step, even after 200 requests.
        if (c.records > 0) {
            EXPECT_EQ(read.records.back()[1], std::string(25, 'A'));
            EXPECT_EQ(read.records.back()[6], "1/02/60");
            EXPECT_EQ(read.records.back()[27], "J");
        }
    }
    Headless h;
    EXPECT_EQ(StatusName(ReadClientFile(h.files, "CLIENT.DAT").status), "Unreadable");
}

// A line the form could not have produced would reach the form, the printer and the bureau line:
// the file is not loaded at all.
TEST(ClientFile, ALineTooLongOrWithControlCharactersMakesTheFileDamaged) {
    // The pairs around a limit matter here: 25 characters load in field 1 and 26 do not. Trailing
    // blanks count towards the width, so the 11 characters of field 5 plus one blank are already
    // too many.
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
        // The bad text goes into the second request, behind a good first one. The expected count
        // of 0 for a damaged file therefore shows that the good request is withheld too.
        auto second = RequestLines({{1, "SECOND"}});
        auto lines = RequestLines({{1, "FIRST"}});
        // Fields count from 1 and the vector from 0, so field 27 is element 26.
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
    // Entries 4, 8 and 12 are blank, so a reader that skipped empty lines would come up short and
    // shift the later entries.
    for (int i = 1; i <= 15; ++i) fifteen.push_back(i % 4 == 0 ? "" : "CODE" + std::to_string(i));
    auto first = [&](int n) { return std::vector<std::string>(fifteen.begin(), fifteen.begin() + n); };
    auto more = fifteen;
    // The blank after \x01 is needed: a hex escape takes in as many hex digits as follow, and the
    // A of AND is one. This line breaks both the character rule and the width rule, yet must do no
    // harm because reading stops mattering after the 15th.
    more.push_back("IGNORED\x01 AND FAR TOO LONG FOR ANY ENTRY");
    // The lambdas called in place each change their own copy of fifteen, so a damaged entry does
    // not leak into the other cases. Index 14 puts the form feed in the 15th entry, the last one
    // that is still checked.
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
        h.WriteFile("DECODE.DAT", c.contents);
        // The file name is the same for the decode and the socsec cases, so the width passed in is
        // what sets the two apart.
        ListFileRead read = ReadListFile(h.files, "DECODE.DAT", c.width);
        EXPECT_EQ(StatusName(read.status), StatusName(c.status)) << c.name;
        // Fifteen empty lines do load, but their entries are blank rather than those of fifteen,
        // so that case is sent to the other branch by its name.
        if (c.status == RequestFileStatus::Loaded && c.name != "15 empty lines") {
            for (int i = 1; i <= 15; ++i)
                EXPECT_EQ(read.entries[i], fifteen[static_cast<size_t>(i - 1)]) << c.name;
        } else {
            // A refused list hands over blank entries, including the good ones that stood before
            // the damaged or missing line.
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
    // CLIENTNEXT is the first free position, so with 2 only record 1 belongs in the file. Record 2
    // is filled in to show that its text stays out.
    h.G.CLIENT[2][1] = "NOT POSTED";
    h.G.CLIENTNEXT = 2;
    h.WriteFile("CLIENT.DAT", "old requests\r\n");
    ASSERT_TRUE(WriteClientFile(h.files, "CLIENT.DAT", h.G).ok());
    EXPECT_EQ(*h.ReadFile("CLIENT.DAT"), "SMITH\r\n" + Lines(std::vector<std::string>(25)) + "I\r\n");
    EXPECT_EQ(*h.ReadFile("CLIENT.BAK"), "old requests\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(h.Path("CLIENT.DAT").c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions, which must be read and write
    // for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ListEntries entries{};
    entries[1] = "A1";
    entries[15] = "Z9";
    ASSERT_TRUE(WriteListFile(h.files, "DECODE.DAT", entries).ok());
    // Entries 2 to 14 are blank but still written as 13 empty lines; without them the list would
    // be refused as Incomplete when read back.
    EXPECT_EQ(*h.ReadFile("DECODE.DAT"), "A1\r\n" + Lines(std::vector<std::string>(13)) + "Z9\r\n");
    EXPECT_FALSE(h.ReadFile("DECODE.BAK")) << "nothing to keep the first time";
    ASSERT_EQ(::stat(h.Path("DECODE.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // With the first free position at 1 there are no requests. The file is then written empty
    // rather than removed, and the request it held moves to the .BAK.
    h.G.CLIENTNEXT = 1;
    ASSERT_TRUE(WriteClientFile(h.files, "CLIENT.DAT", h.G).ok());
    EXPECT_EQ(*h.ReadFile("CLIENT.DAT"), "");
    EXPECT_EQ(h.ReadFile("CLIENT.BAK")->substr(0, 7), "SMITH\r\n");
}

TEST(RequestFiles, AFailedWriteLeavesTheFileAndItsBakAsTheyWere) {
    // Where the write can fail: the file itself is read-only, or the old one cannot become the .BAK.
    struct Case {
        // Runs after both files exist and puts the obstacle in the way of the write.
        std::string name;
        std::function<void(Headless&)> block;
        int error;
    } cases[] = {
        {"read-only CLIENT.DAT", [](Headless& h) { ::chmod(h.Path("CLIENT.DAT").c_str(), 0400); }, EACCES},
        {"CLIENT.BAK a folder",
         [](Headless& h) {
             // The plain file must go first, since CLIENT.BAK cannot be a file and the folder that
             // holds "inside" at once. A folder with something in it cannot be replaced by
             // renaming a file over it.
             std::filesystem::remove(h.Path("CLIENT.BAK"));
             h.WriteFile("CLIENT.BAK/inside", "yesterday\r\n");
         },
         EISDIR},
    };
    for (const auto& c : cases) {
        Headless h;
        h.WriteFile("CLIENT.DAT", "today\r\n");
        h.WriteFile("CLIENT.BAK", "yesterday\r\n");
        c.block(h);
        // No requests means empty contents, which differ from "today". That forces a real write
        // attempt; equal contents would be skipped and the obstacle never met.
        h.G.CLIENTNEXT = 1;
        FileResult written = WriteClientFile(h.files, "CLIENT.DAT", h.G);
        EXPECT_EQ(written.error, c.error) << c.name << ": " << written.Describe();
        EXPECT_EQ(*h.ReadFile("CLIENT.DAT"), "today\r\n") << c.name;
        EXPECT_EQ(h.ReadFile(c.error == EISDIR ? "CLIENT.BAK/inside" : "CLIENT.BAK"), "yesterday\r\n")
            << c.name;
        // The whole folder is compared, so a leftover under an unforeseen name shows up too.
        // HELP.DAT is there without this test writing it.
        EXPECT_EQ(h.Listing(), "CLIENT.BAK CLIENT.DAT HELP.DAT") << c.name << ": no temporary is left";
    }
}

// The bytes on disk decide: a table that would give the same file does not write it again, so the
// .BAK keeps the last different version.
TEST(RequestFiles, AFileThatWouldNotChangeIsNotWrittenAgain) {
    Headless h;
    ListEntries first{}, second{};
    first[1] = "FIRST";
    second[1] = "SECOND";
    ASSERT_TRUE(WriteListFile(h.files, "DECODE.DAT", first).ok());
    ASSERT_TRUE(WriteListFile(h.files, "DECODE.DAT", second).ok());
    // The second write moved FIRST to the .BAK. If these two repeats were carried out, the .BAK
    // would end up holding SECOND and the earlier version would be lost.
    ASSERT_TRUE(WriteListFile(h.files, "DECODE.DAT", second).ok());
    ASSERT_TRUE(WriteListFile(h.files, "DECODE.DAT", second).ok());
    EXPECT_EQ(h.ReadFile("DECODE.DAT")->substr(0, 8), "SECOND\r\n");
    EXPECT_EQ(h.ReadFile("DECODE.BAK")->substr(0, 7), "FIRST\r\n");
}

// A DOS program ends its text files with CTRL-Z, alone on the last line or glued to it; what
// follows it is not part of the text.
TEST(RequestFiles, ACtrlZEndsTheText) {
    auto request = RequestLines({{1, "SMITH"}, {2, "JOHN"}, {27, "I"}});
    std::string two = Lines(request) + Lines(request);
    struct Case {
        std::string name, contents;
    } client[] = {
        {"alone after the last line", two + "\x1a"},
        {"alone on a last line", two + "\x1a\r\n"},
        {"glued to the last line", two.substr(0, two.size() - 2) + "\x1a"},
        {"with anything after it", two + "\x1a\r\nNOT A REQUEST\r\n\x01\x02"},
    };
    for (const auto& c : client) {
        Headless h;
        h.WriteFile("CLIENT.DAT", c.contents);
        ClientFileRead read = ReadClientFile(h.files, "CLIENT.DAT");
        EXPECT_EQ(StatusName(read.status), "Loaded")
            << c.name << ": " << DescribeLoadFault("CLIENT.DAT", read.fault);
        EXPECT_EQ(read.records.size(), 2u) << c.name;
    }
    std::vector<std::string> codes(15);
    codes[14] = "LAST";
    Headless h;
    // Entry 15 loses its CR LF and gets CTRL-Z instead, so the list has 15 lines only if an
    // unended last line is counted, and LAST is right only if the mark is taken off.
    std::string decode = Lines(codes);
    h.WriteFile("DECODE.DAT", decode.substr(0, decode.size() - 2) + "\x1a");
    ListFileRead read = ReadListFile(h.files, "DECODE.DAT", kDecodeEntries);
    ASSERT_EQ(StatusName(read.status), "Loaded");
    EXPECT_EQ(read.entries[15], "LAST");
}

// Every way a file fails to load names the line at fault and the reason, in the words every
// program shows.
TEST(RequestFiles, ALoadFailureNamesItsLineAndReason) {
    auto client = [](int field, const std::string& text) {
        auto lines = RequestLines({{1, "FIRST"}, {2, "JOHN"}});
        auto second = RequestLines({{1, "SECOND"}, {2, "JOHN"}});
        second[static_cast<size_t>(field - 1)] = text;
        lines.insert(lines.end(), second.begin(), second.end());
        return Lines(lines);
    };
    auto list = [](int entry, const std::string& text) {
        std::vector<std::string> lines(15);
        lines[static_cast<size_t>(entry - 1)] = text;
        return Lines(lines);
    };
    struct Case {
        std::string file, contents, words;
    } cases[] = {
        {"CLIENT.DAT", client(5, "123-45-67890"),
         "CLIENT.DAT line 32 is too long for field 5 (at most 11 characters)"},
        {"CLIENT.DAT", client(16, "SPRING\tFIELD"),
         "CLIENT.DAT line 43 has a character outside 32..126 (code 9)"},
        {"CLIENT.DAT", client(1, "M\xc3\xbcLLER"),
         "CLIENT.DAT line 28 has a character outside 32..126 (code 195)"},
        {"CLIENT.DAT", client(5, "123456789"),
         "CLIENT.DAT line 32 does not fit the picture 999-99-9999 of field 5"},
        {"CLIENT.DAT", client(6, "010260"),
         "CLIENT.DAT line 33 does not fit the picture 99/99/99 of field 6"},
        {"CLIENT.DAT", client(10, "12-345-6789"),
         "CLIENT.DAT line 37 does not fit the picture 999-99-9999 of field 10"},
        {"CLIENT.DAT", ClientFile(2) + "X\r\n", "CLIENT.DAT ends inside request 3 (at line 55)"},
        {"CLIENT.DAT", ClientFile(201),
         "CLIENT.DAT holds more than 200 requests (request 201 begins at line 5401)"},
        {"NONE.DAT", "", "NONE.DAT cannot be read: No such file or directory"},
        {"FIFO.DAT", "", "FIFO.DAT is a FIFO, not a file"},
        {"SOCSEC.DAT", list(1, "123456789"),
         "SOCSEC.DAT line 1 does not fit the picture 999-99-9999 of field 1"},
        {"SOCSEC.DAT", list(15, "123-45-67890"),
         "SOCSEC.DAT line 15 is too long for field 15 (at most 11 characters)"},
        {"SOCSEC.DAT", Lines(std::vector<std::string>(14)), "SOCSEC.DAT has only 14 of its 15 lines"},
        {"DECODE.DAT", list(3, "A\x03"), "DECODE.DAT line 3 has a character outside 32..126 (code 3)"},
        {"DECODE.DAT", "", "DECODE.DAT has only 0 of its 15 lines"},
    };
    for (const auto& c : cases) {
        Headless h;
        // NONE.DAT is deliberately not created. The FIFO has no writer, so a reader that simply
        // opened it and waited would hang here instead of reporting what it is.
        if (c.file == "FIFO.DAT")
            ASSERT_EQ(::mkfifo(h.Path(c.file).c_str(), 0600), 0);
        else if (c.file != "NONE.DAT")
            h.WriteFile(c.file, c.contents);
        LoadFault fault =
            c.file == "CLIENT.DAT" || c.file == "NONE.DAT" || c.file == "FIFO.DAT"
                ? ReadClientFile(h.files, c.file).fault
                : ReadListFile(h.files, c.file, c.file == "SOCSEC.DAT" ? kSocsecEntries : kDecodeEntries)
                      .fault;
        EXPECT_EQ(DescribeLoadFault(c.file, fault), c.words);
    }
}

// What the forms store fits its picture once the blanks that trimming took away are put back;
// a number or date in another layout does not.
TEST(RequestFiles, StoredValuesFitTheirPictureWithTheirLeadingBlanksTrimmed) {
    // Leading blanks are put back until the literals line up: "3-45-6789" with two blanks in front
    // has 11 characters and its dashes at positions 4 and 7, as in 999-99-9999. For "1234-56-789"
    // no shift helps, as it already fills all 11 positions with the first dash at 5. An empty
    // picture accepts the text as it is.
    struct Case {
        std::string value;
        std::string_view picture;
        bool fits;
    } cases[] = {
        {"", kSocialSecurityPicture, true},
        {"123-45-6789", kSocialSecurityPicture, true},
        {"123-45-67", kSocialSecurityPicture, true},    // last positions left blank
        {"1 3- 5-6789", kSocialSecurityPicture, true},  // a blank inside
        {"3-45-6789", kSocialSecurityPicture, true},    // first positions left blank
        {"-  -", kSocialSecurityPicture, true},         // the bare literals
        {"123456789", kSocialSecurityPicture, false},
        {"123-456789", kSocialSecurityPicture, false},
        {"12-34-5678", kSocialSecurityPicture, true},  // one leading blank trimmed
        {"1234-56-789", kSocialSecurityPicture, false},
        {"1/02/60", kDatePicture, true},
        {"01/02/", kDatePicture, true},
        {"01-02-60", kDatePicture, false},
        {"ANYTHING", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitsPicture(c.value, c.picture), c.fits) << c.value << " " << c.picture;
}

// A file that did not load is copied aside before anything can replace it; the same bytes are
// kept once, other damaged bytes get a name of their own, and no name already there is touched.
TEST(RequestFiles, ADamagedFileIsKeptAsideUnderANameOfItsOwn) {
    Headless h;
    h.WriteFile("CLIENT.DAT", "first damage\r\n");
    KeptAside kept = KeepAside(h.files, "CLIENT.DAT");
    EXPECT_EQ(kept.name, "CLIENT.DAT.damaged");
    // The second call finds the same bytes under the first name and returns that name instead of
    // making another copy.
    EXPECT_EQ(KeepAside(h.files, "CLIENT.DAT").name, "CLIENT.DAT.damaged") << "kept once";
    h.WriteFile("CLIENT.DAT", "second damage\r\n");
    EXPECT_EQ(KeepAside(h.files, "CLIENT.DAT").name, "CLIENT.DAT.damaged.2");
    EXPECT_EQ(h.ReadFile("CLIENT.DAT.damaged"), "first damage\r\n");
    EXPECT_EQ(h.ReadFile("CLIENT.DAT.damaged.2"), "second damage\r\n");
    EXPECT_EQ(h.ModeOf("CLIENT.DAT.damaged.2"), 0600);

    // A link planted under the next name is neither followed nor replaced.
    h.WriteFile("victim", "victim\r\n");
    // The link takes the third name, so the next copy must move on to .4. Had it been followed,
    // the victim's contents would have been overwritten or compared.
    std::filesystem::create_symlink(h.Path("victim"), h.Path("CLIENT.DAT.damaged.3"));
    h.WriteFile("CLIENT.DAT", "third damage\r\n");
    EXPECT_EQ(KeepAside(h.files, "CLIENT.DAT").name, "CLIENT.DAT.damaged.4");
    EXPECT_EQ(h.ReadFile("victim"), "victim\r\n");

    // Nor does a FIFO planted there hold the program up waiting for a writer.
    ASSERT_EQ(::mkfifo(h.Path("CLIENT.DAT.damaged.5").c_str(), 0600), 0);
    h.WriteFile("CLIENT.DAT", "fifth damage\r\n");
    // Runs on a thread of its own so that a call stuck on the FIFO can be noticed after five
    // seconds instead of hanging the test program.
    auto keeping = std::async(std::launch::async, [&] { return KeepAside(h.files, "CLIENT.DAT").name; });
    if (keeping.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // The failure is recorded first, then the write end is opened and closed so that a blocked
        // reader sees the end of the data. Without that, get() below would wait for ever.
        ADD_FAILURE() << "waits on the FIFO";
        ::close(::open(h.Path("CLIENT.DAT.damaged.5").c_str(), O_WRONLY | O_NONBLOCK));  // lets it go
    }
    EXPECT_EQ(keeping.get(), "CLIENT.DAT.damaged.6");

    // A file of any size is kept whole, a piece at a time; its bytes decide whether it is kept again.
    std::string big;
    // The lines are numbered, so the text does not repeat and a piece that was dropped or copied
    // out of order would show in the comparison.
    for (int i = 0; big.size() < 3'000'000; ++i) big += std::to_string(i) + "\r\n";
    h.WriteFile("CLIENT.DAT", big);
    EXPECT_EQ(KeepAside(h.files, "CLIENT.DAT").name, "CLIENT.DAT.damaged.7");
    EXPECT_EQ(h.ReadFile("CLIENT.DAT.damaged.7"), big);
    EXPECT_EQ(KeepAside(h.files, "CLIENT.DAT").name, "CLIENT.DAT.damaged.7") << "kept once";
    // The last two bytes are CR LF, so size - 3 is the last digit. A comparison by size, or one
    // that stopped before the final piece, would wrongly take this for the copy already kept.
    big[big.size() - 3] = 'x';  // the same size, one byte different in the last piece
    h.WriteFile("CLIENT.DAT", big);
    EXPECT_EQ(KeepAside(h.files, "CLIENT.DAT").name, "CLIENT.DAT.damaged.8");

    // Drive B is mapped to a folder of its own. The copy has to land beside the damaged file on
    // that drive, and the name returned keeps the B: prefix.
    h.settings.Set("B", h.dir + "/drive-b");
    h.WriteFile("drive-b/SOCSEC.DAT", "x\r\n");
    EXPECT_EQ(KeepAside(h.files, "B:SOCSEC.DAT").name, "B:SOCSEC.DAT.damaged");
    EXPECT_EQ(h.ReadFile("drive-b/SOCSEC.DAT.damaged"), "x\r\n");
    EXPECT_EQ(KeepAside(h.files, "MISSING.DAT").result.error, ENOENT);
}

}  // namespace
}  // namespace krx::test
