/*
 * Checks how FileStore names, reads and replaces files, and how the readers built on it treat an
 * end mark and a size limit. Tests write raw bytes into the folder of a Headless, then read them
 * back through the code under test, so line ends and marks are exactly those given. The later
 * tests go beyond FileStore to request files, defaults, settings, help and stored screens, because
 * a reader could break the shared rules on its own. The last one reduces each reader's result to a
 * sentence, so a single table can compare them all.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "commons/defaults_file.hpp"
#include "drive/headless.hpp"
#include "requests/request_files.hpp"
#include "tests/unit/entry/entry_fixture.hpp"

namespace krx::test {
namespace {

TEST(FileStore, DriveLetterMapsToItsFolder) {
    Headless h;
    // B has a setting and goes where that says. The lower-case c has none, so it falls back to a
    // folder with the capital letter inside the office folder.
    h.settings.Set("B", h.dir + "/floppy");
    EXPECT_EQ(h.files.Resolve("B:CLIENT.DAT"), h.dir + "/floppy/CLIENT.DAT");
    EXPECT_EQ(h.files.Resolve("CLIENT.DAT"), h.dir + "/CLIENT.DAT");
    EXPECT_EQ(h.files.Resolve("c:X.DAT"), h.dir + "/C/X.DAT");
}

TEST(FileStore, ReadsCrLfAndLfLinesAndWritesCrLf) {
    Headless h;
    // Both kinds of line end are mixed, and the last line has none but still counts as a line.
    h.WriteFile("A.DAT", "one\r\ntwo\nthree");
    auto lines = h.files.ReadLines("A.DAT", 1024);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (std::vector<std::string>{"one", "two", "three"}));
    // A missing file gives no value at all, which callers can tell from an empty file's empty
    // list.
    EXPECT_EQ(h.files.ReadLines("NONE.DAT", 1024), std::nullopt);
    EXPECT_TRUE(h.files.WriteLines("B.DAT", {"x", "", "y"}).ok());
    EXPECT_EQ(*h.ReadFile("B.DAT"), "x\r\n\r\ny\r\n");
    // Writing no lines must give a file of zero bytes, not one blank line.
    EXPECT_TRUE(h.files.WriteLines("E.DAT", {}).ok());
    EXPECT_EQ(*h.ReadFile("E.DAT"), "");
}

TEST(FileStore, ReplacingKeepsTheOldFileAsBakWithItsPermissions) {
    Headless h;
    WriteOptions secret{0600, FileMode::Always, true};
    ASSERT_TRUE(h.files.WriteLines("CLIENT.DAT", {"old"}, secret).ok());
    // The first write has nothing to replace; the second moves the old content to CLIENT.BAK. Both
    // files are checked for 0600, because a backup with wider permissions would expose what the
    // original keeps private.
    ASSERT_TRUE(h.files.WriteLines("CLIENT.DAT", {"new"}, secret).ok());
    EXPECT_EQ(*h.ReadFile("CLIENT.DAT"), "new\r\n");
    EXPECT_EQ(*h.ReadFile("CLIENT.BAK"), "old\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(h.Path("CLIENT.BAK").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(h.Path("CLIENT.DAT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FileStore, FailedWriteLeavesTheOldFileAndSaysWhy) {
    Headless h;
    // The folder is not created, and the write must not create it either. The result carries the
    // resolved path, not the name with its drive letter, so a message can show where the write was
    // tried.
    h.settings.Set("B", h.dir + "/no-such-folder");
    FileResult why = h.files.WriteLines("B:CLIENT.DAT", {"x"});
    EXPECT_EQ(why.Reason(), "No such file or directory");
    EXPECT_EQ(why.path, h.dir + "/no-such-folder/CLIENT.DAT");
}

// As DOS text files do, every text file the system reads ends at a CTRL-Z: alone on the last line,
// glued to it, or followed by anything.
TEST(FileStore, EveryTextFileEndsAtACtrlZ) {
    Headless h;
    h.WriteFile("A.DAT", "one\r\ntwo\r\n\x1a");
    h.WriteFile("B.DAT", "one\r\ntwo\x1a\r\nnot text\r\n");
    h.WriteFile("C.DAT", "\x1a");
    for (const char* name : {"A.DAT", "B.DAT"})
        EXPECT_EQ(h.files.ReadLines(name, 1024), (std::vector<std::string>{"one", "two"})) << name;
    // A file holding nothing but the mark exists and has no lines, so the result is an empty list
    // and not the missing value.
    EXPECT_EQ(h.files.ReadLines("C.DAT", 1024), std::vector<std::string>{});

    // DEFAULT.DAT: the twelfth line glued to the mark is the drive B, not "B" and CTRL-Z.
    std::string defaults =
        DefaultsFile({"1234567", "555-0100", "P", "1", "1", "Y", "1200", "30", "T", "3", "1", "B"});
    // Cutting the last two bytes removes the final CR LF, which puts the mark directly behind the
    // B.
    h.WriteFile("DEFAULT.DAT", defaults.substr(0, defaults.size() - 2) + "\x1a");
    ASSERT_TRUE(LoadDefaults(h.G, h.files));
    EXPECT_EQ(h.G.DRIVE, "B");

    // krx.conf: nothing after the mark is a setting.
    h.WriteFile("krx.conf", "LPT1 = office.txt\r\n\x1a\r\nLPT2 = not-a-setting.txt\r\n");
    Settings settings;
    ASSERT_TRUE(settings.LoadFile(h.Path("krx.conf")));
    // A relative name in the settings file is taken from that file's own folder. LPT2 stands
    // behind the mark, so it keeps its built-in name.
    EXPECT_EQ(settings.Get("LPT1"), h.Path("office.txt"));
    EXPECT_EQ(settings.Get("LPT2"), "LPT2.TXT");

    // HELP.DAT: the mark is not shown as a character on the last page.
    h.WriteFile("HELP.DAT", "The only line\r\n\x1a");
    h.keys.Type("k");
    h.record_frames = true;
    // The script holds a single key, so the help may still be waiting when it runs out; that
    // ending is accepted because the recorded prompt is what matters.
    try {
        h.RunRoutine([](Program& p) { p.ShowHelp(); });
    } catch (const ScriptEnded&) {
    }
    ASSERT_FALSE(h.prompts.empty());
    EXPECT_EQ(h.prompts[0].Text(4, 1, 13), "The only line");
    EXPECT_EQ(h.prompts[0].Text(5, 1, 3), "   ");
}

// Only a regular file is read, and never further than its reader asks: the open does not wait for
// a FIFO's writer, and a text is cut one byte after the most (its CTRL-Z ends it before that).
TEST(FileStore, ATextIsReadNoFurtherThanItsBoundAndOnlyFromARegularFile) {
    struct Case {
        std::string name;
        std::function<void(Headless&)> make;
        // Empty means that no text was read, which differs from a text of 0 bytes.
        std::optional<size_t> read;  // the bytes of text read, nothing when none
        bool longer;
        std::string unreadable;
    } cases[] = {
        {"as long as the bound", [](Headless& h) { h.WriteFile("A.DAT", std::string(100, 'a')); }, 100, false,
         ""},
        {"one byte longer", [](Headless& h) { h.WriteFile("A.DAT", std::string(101, 'a')); }, 100, true, ""},
        {"a CTRL-Z before the bound",
         [](Headless& h) { h.WriteFile("A.DAT", std::string(50, 'a') + "\x1a" + std::string(1000, 'b')); },
         50, false, ""},
        {"a FIFO", [](Headless& h) { ASSERT_EQ(::mkfifo(h.Path("A.DAT").c_str(), 0600), 0); }, std::nullopt,
         false, "is a FIFO, not a file"},
        {"a directory", [](Headless& h) { std::filesystem::create_directory(h.Path("A.DAT")); }, std::nullopt,
         false, "is a directory, not a file"},
        {"missing", [](Headless&) {}, std::nullopt, false, "cannot be read: No such file or directory"},
    };
    // With a bound of 100, a text of exactly 100 bytes is whole and one of 101 is cut to 100 and
    // flagged as longer. The file with the mark at byte 51 is not flagged, though 1000 bytes
    // follow. The FIFO has no writer, so an open that waited for one would hang the test here.
    for (const auto& c : cases) {
        Headless h;
        c.make(h);
        FileText read = h.files.ReadText("A.DAT", 100);
        EXPECT_EQ(read.text ? std::optional<size_t>(read.text->size()) : std::nullopt, c.read) << c.name;
        EXPECT_EQ(read.longer, c.longer) << c.name;
        EXPECT_EQ(read.text ? "" : read.Unreadable(), c.unreadable) << c.name;
    }
}

// Each kind of file has a size it can never need to exceed: what lies beyond is never read, and a
// file that would need it is refused in the same words as any other fault of that file. The largest
// file each kind can really hold still loads.
TEST(FileBounds, EveryKindOfFileIsReadNoFurtherThanItCanNeed) {
    // One mebibyte without a line end: wherever it is placed, the line it starts runs past the
    // limit of the reader that meets it.
    const std::string mega(1 << 20, 'X');
    // Expected texts that begin with the test's folder.
    const std::string h_path_placeholder = "<dir>/";
    auto client = [](Headless& h) {
        ClientFileRead read = ReadClientFile(h.files, "CLIENT.DAT");
        return read.status == RequestFileStatus::Loaded ? "loaded " + std::to_string(read.records.size())
                                                        : DescribeLoadFault("CLIENT.DAT", read.fault);
    };
    auto list = [](const std::string& name, const ListShape& shape) {
        // name and shape are copied into the inner function, which is called long after this one
        // has returned.
        return [name, shape](Headless& h) {
            ListFileRead read = ReadListFile(h.files, name, shape);
            // Entry 15 is the last of the list, so showing it proves that the whole list was read.
            return read.status == RequestFileStatus::Loaded ? "loaded " + read.entries[15]
                                                            : DescribeLoadFault(name, read.fault);
        };
    };
    auto defaults = [](Headless& h) {
        std::string unusable;
        bool loaded = LoadDefaults(h.G, h.files, nullptr, &unusable);
        return loaded ? "loaded " + h.G.BAUD : unusable;
    };
    auto settings = [](Headless& h) {
        Settings s;
        s.LoadFile(h.Path("krx.conf"));
        return s.problems().empty() ? "loaded " + s.Get("LPT1") : s.problems()[0];
    };
    auto help = [](Headless& h) {
        // This folder is not created, so the outcome cannot come from a help text found there.
        h.settings.share = h.Path("installed");
        h.keys.Type("k");
        // ScriptEnded is not caught here, so a help screen that wanted more than the one key would
        // fail the test.
        h.RunRoutine([](Program& p) { p.ShowHelp(); });
        return Trimmed(h.Row(7)) + " / " + Trimmed(h.Row(25));
    };
    auto screen = [](Headless& h) {
        ScreenFacility facility({h.Path("screens")});
        if (facility.Load("MAINMEN")) return std::string("loaded");
        return facility.MissingReport("MAINMEN").back();
    };
    std::vector<std::string> full_request;
    for (int f = 1; f <= kClientFields; ++f)
        full_request.push_back(std::string(static_cast<size_t>(kClientFieldWidths[f]), 'A'));
    // Index f - 1 holds field f, so these are fields 5, 6 and 10, which get two numbers and a date
    // in place of the filler letters.
    full_request[4] = "123-45-6789";
    full_request[5] = "01/02/60";
    full_request[9] = "987-65-4321";
    std::vector<std::string> largest_client;
    for (int r = 0; r < kMaxClients; ++r)
        largest_client.insert(largest_client.end(), full_request.begin(), full_request.end());
    std::vector<std::string> full_codes(15, std::string(kDecodeEntryWidth, 'C'));
    std::vector<std::string> fourteen_numbers(14, "123-45-6789");
    std::string twelve =
        DefaultsFile({"1234567", "555-0100", "P", "1", "1", "Y", "1200", "30", "T", "3", "1", ""});
    std::string comments;
    while (comments.size() < kSettingsFileBound - 20) comments += "# " + std::string(60, '-') + "\n";
    // The setting comes last so that it loads only if the file is read right up to its bound. The
    // 1040 comment lines of 63 bytes make 65520, and these 16 bytes bring the total to 65536.
    comments += "LPT1 = /dev/lp0\n";
    // Pads to exactly the bound, here by nothing. The subtraction is unsigned, so a change to the
    // lines above must not take the text past the bound. One newline more, in the table, makes the
    // file too long.
    comments += std::string(kSettingsFileBound - comments.size(), '\n');

    struct Case {
        std::string file, contents;
        std::function<std::string(Headless&)> outcome;
        std::string expected;
    } cases[] = {
        {"CLIENT.DAT", Lines(largest_client), client, "loaded 200"},
        {"CLIENT.DAT", ClientFile(1000), client,
         "CLIENT.DAT holds more than 200 requests (request 201 begins at line 5401)"},
        {"CLIENT.DAT", mega, client, "CLIENT.DAT line 1 is too long for field 1 (at most 25 characters)"},
        {"DECODE.DAT", Lines(full_codes) + mega, list("DECODE.DAT", kDecodeEntries),
         "loaded CCCCCCCCCCCCCCC"},
        {"SOCSEC.DAT", Lines(fourteen_numbers) + mega, list("SOCSEC.DAT", kSocsecEntries),
         "SOCSEC.DAT line 15 is too long for field 15 (at most 11 characters)"},
        {"DEFAULT.DAT", twelve + mega, defaults, "loaded 1200"},
        {"DEFAULT.DAT", "1234567\r\n555-0100\r\n" + mega, defaults,
         "DEFAULT.DAT is too long: line 3 ends beyond byte 4096"},
        {"krx.conf", comments, settings, "loaded /dev/lp0"},
        {"krx.conf", comments + "\n", settings,
         h_path_placeholder + "krx.conf is longer than a settings file can need (more than 65536 bytes); the "
                              "built-in settings are used"},
        {"HELP.DAT", std::string(kHelpFileBound + 1, 'h'), help,
         "It is longer than a help text can need (more than 262144 bytes). / The help text HELP.DAT cannot "
         "be "
         "used"},
        {"screens/MAINMEN.SCR", std::string(kScreenFileBound, 's'), screen, "loaded"},
        {"screens/MAINMEN.SCR", std::string(kScreenFileBound + 1, 's'), screen,
         h_path_placeholder +
             "screens/MAINMEN.SCR is longer than a stored screen can need (more than 65536 bytes)"},
    };
    for (const auto& c : cases) {
        Headless h;
        h.WriteFile(c.file, c.contents);
        std::string expected = c.expected;
        // The folder differs for each Headless and is not known when the table is built, so the
        // marker at the start is exchanged for the real path here.
        if (expected.rfind(h_path_placeholder, 0) == 0)
            expected = h.Path(expected.substr(h_path_placeholder.size()));
        // The size is printed instead of the contents, which can exceed a megabyte, and it tells
        // apart the cases that share a file name.
        EXPECT_EQ(c.outcome(h), expected) << c.file << " of " << c.contents.size() << " bytes";
    }
}

}  // namespace
}  // namespace krx::test
