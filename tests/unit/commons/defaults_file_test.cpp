#include "commons/defaults_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "drive/headless.hpp"
#include "forms/form_tables.hpp"

namespace krx::test {
namespace {

const std::vector<std::string> kTwelve = {"  1234 ", "555-0100", "P", "1", "1", "Y",
                                          "1200",    "30",       "T", "3", "2", ""};

TEST(LoadDefaults, TwelveLinesLoadTrimmedIntoTheNamedValues) {
    Headless h;
    h.WriteFile("DEFAULT.DAT", DefaultsFile(kTwelve));
    ASSERT_TRUE(LoadDefaults(h.G, h.files));
    EXPECT_EQ(h.G.MEMBER, "1234");
    EXPECT_EQ(h.G.DEFAULT[1], "1234");
    EXPECT_EQ(h.G.PHONE, "555-0100");
    EXPECT_EQ(h.G.ATTEMPTS, "3");
    EXPECT_EQ(h.G.PAUSE, "2");
    EXPECT_EQ(h.G.DRIVE, "");
    EXPECT_TRUE(h.G.DEFAULTSLOADED);
}

TEST(LoadDefaults, ElevenLinesCountAsMissingWithOrWithoutFinalLineEnd) {
    std::vector<std::string> eleven(kTwelve.begin(), kTwelve.begin() + 11);
    std::string body = DefaultsFile(eleven);
    for (const std::string& text : {body, body.substr(0, body.size() - 2)}) {
        Headless h;
        h.WriteFile("DEFAULT.DAT", text);
        EXPECT_FALSE(LoadDefaults(h.G, h.files));
        EXPECT_FALSE(h.G.DEFAULTSLOADED);
        EXPECT_EQ(h.G.MEMBER, "");          // named values are not copied
        EXPECT_EQ(h.G.DEFAULT[1], "1234");  // entries read before the end keep their values
    }
}

TEST(LoadDefaults, MissingFileAndLfOnlyLines) {
    Headless h;
    EXPECT_FALSE(LoadDefaults(h.G, h.files));
    std::string lf;
    for (auto& l : kTwelve) lf += l + "\n";
    h.WriteFile("DEFAULT.DAT", lf + "extra line\n");
    ASSERT_TRUE(LoadDefaults(h.G, h.files));
    EXPECT_EQ(h.G.BAUD, "1200");
}

// A DEFAULT.DAT that is there but cannot be used says why, and only a missing one is not found.
TEST(LoadDefaults, AFileThatCannotBeUsedSaysWhy) {
    std::string eleven = DefaultsFile(std::vector<std::string>(kTwelve.begin(), kTwelve.begin() + 11));
    struct Case {
        std::string name;
        std::function<void(Headless&)> make;
        std::string unusable;
    } cases[] = {
        {"missing", [](Headless&) {}, ""},
        {"a FIFO", [](Headless& h) { ASSERT_EQ(::mkfifo(h.Path("DEFAULT.DAT").c_str(), 0600), 0); },
         "DEFAULT.DAT is a FIFO, not a file"},
        {"a directory", [](Headless& h) { std::filesystem::create_directory(h.Path("DEFAULT.DAT")); },
         "DEFAULT.DAT is a directory, not a file"},
        {"eleven lines", [&](Headless& h) { h.WriteFile("DEFAULT.DAT", eleven); },
         "DEFAULT.DAT has only 11 of its 12 lines"},
    };
    for (const auto& c : cases) {
        Headless h;
        c.make(h);
        std::string unusable = "not set";
        EXPECT_FALSE(LoadDefaults(h.G, h.files, nullptr, &unusable)) << c.name;
        EXPECT_EQ(unusable, c.unusable) << c.name;
        EXPECT_FALSE(h.G.DEFAULTSLOADED) << c.name;
    }
}

// A value the defaults editor would not take is taken as empty, as an unreadable one is, and named
// with its file, line and reason; the other values load as usual.
TEST(LoadDefaults, ValuesOutsideTheEditorsRulesAreTakenAsEmptyAndReported) {
    struct Case {
        size_t line;
        std::string value;
        std::string problem;
    } cases[] = {
        {12, "../outside",
         "DEFAULT.DAT line 12 (data drive) must be empty or one letter from A to E, not "
         "\"../outside\"; it is taken as empty"},
        {12, "/etc",
         "DEFAULT.DAT line 12 (data drive) must be empty or one letter from A to E, not \"/etc\"; "
         "it is taken as empty"},
        {12, "F",
         "DEFAULT.DAT line 12 (data drive) must be empty or one letter from A to E, not \"F\"; it is "
         "taken as empty"},
        {11, "99999999999",
         "DEFAULT.DAT line 11 (message pause) is 11 characters long; its field holds 1; it is "
         "taken as empty"},
        {1, std::string(4000, '7'),
         "DEFAULT.DAT line 1 (member number) is 4000 characters long; its field holds 10; it is taken as "
         "empty"},
        {1,
         "1234\x13"
         "567",
         "DEFAULT.DAT line 1 (member number) holds a control character (code 19); it is "
         "taken as empty"},
        {2,
         "555\x04"
         "1212",
         "DEFAULT.DAT line 2 (phone number) holds a control character (code 4); it is "
         "taken as empty"},
        {3, "P\x11",
         "DEFAULT.DAT line 3 (access type) holds a control character (code 17); it is taken as "
         "empty"},
        {2, "555\xe9",
         "DEFAULT.DAT line 2 (phone number) holds a character that is not plain text (code 233); "
         "it is taken as empty"},
        {8, "120",
         "DEFAULT.DAT line 8 (time-out) is 3 characters long; its field holds 2; it is taken as empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        Headless h;
        std::vector<std::string> lines = kTwelve;
        lines[c.line - 1] = c.value;
        h.WriteFile("DEFAULT.DAT", DefaultsFile(lines));
        std::vector<std::string> problems;
        ASSERT_TRUE(LoadDefaults(h.G, h.files, &problems));
        EXPECT_EQ(problems, std::vector<std::string>{c.problem});
        EXPECT_EQ(h.G.DEFAULT[c.line], "");
        EXPECT_EQ(h.G.DRIVE, "");
        EXPECT_EQ(h.G.PHONE, c.line == 2 ? "" : "555-0100");
        EXPECT_EQ(h.G.PAUSE, c.line == 11 ? "" : "2");
    }
}

// A value of the right characters and length that breaks another of the editor's rules is kept
// (a call refuses it before the port opens) and named, once, in line order with the values taken as
// empty; a value taken as empty is not named again for the rule its emptiness breaks.
TEST(LoadDefaults, KeptValuesThatBreakTheEditorsRulesAreReportedOneLineEach) {
    struct Case {
        size_t line;
        std::string value;
        std::string problem;  // "" for none
    } cases[] = {
        {4, "3",
         "DEFAULT.DAT line 4 (communications port) is \"3\"; the defaults editor takes 1 or 2, and a call "
         "that needs it will not start"},
        {4, "  ",
         "DEFAULT.DAT line 4 (communications port) is empty; the defaults editor takes 1 or 2, and a call "
         "that needs it will not start"},
        {5, "3",
         "DEFAULT.DAT line 5 (printer port) is \"3\"; the defaults editor takes 0, 1 or 2, and a call that "
         "needs it will not start"},
        {6, "y",
         "DEFAULT.DAT line 6 (auto-dial) is \"y\"; the defaults editor takes Y or N, and a call that needs "
         "it will not start"},
        {8, "9",
         "DEFAULT.DAT line 8 (time-out) is \"9\"; the defaults editor takes 10 or more, and a call that "
         "needs it will not start"},
        {9, "X",
         "DEFAULT.DAT line 9 (dial type) is \"X\"; the defaults editor takes P or T, and a call that needs "
         "it will not start"},
        {10, "0",
         "DEFAULT.DAT line 10 (log-on attempts) is \"0\"; the defaults editor takes 1 or more, and a call "
         "that needs it will not start"},
        // Within the rules, warnings of the editor included.
        {8, " 10 ", ""},
        {10, "9", ""},
        {3, "X", ""},
        {7, "2400", ""},
        {11, "0", ""},
        {5, "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.line) + " " + c.value);
        Headless h;
        std::vector<std::string> lines = kTwelve;
        lines[c.line - 1] = c.value;
        h.WriteFile("DEFAULT.DAT", DefaultsFile(lines));
        std::vector<std::string> problems;
        ASSERT_TRUE(LoadDefaults(h.G, h.files, &problems));
        EXPECT_EQ(problems, c.problem.empty() ? std::vector<std::string>{} : std::vector{c.problem});
        EXPECT_EQ(h.G.DEFAULT[c.line], Trimmed(c.value)) << "kept as the file holds it";
        EXPECT_TRUE(h.G.refused_defaults.empty());
    }

    Headless h;
    std::vector<std::string> lines = kTwelve;
    lines[0] = "12\x13";  // taken as empty
    lines[3] = "\x07";    // taken as empty, which the rule of the port would not take either
    lines[7] = "100";     // too long, and more than the rule asks
    lines[8] = "X";
    lines[9] = "0";
    h.WriteFile("DEFAULT.DAT", DefaultsFile(lines));
    std::vector<std::string> problems;
    ASSERT_TRUE(LoadDefaults(h.G, h.files, &problems));
    ASSERT_EQ(problems.size(), 5u);
    EXPECT_EQ(problems[0].substr(0, 34), "DEFAULT.DAT line 1 (member number)");
    EXPECT_EQ(problems[1],
              "DEFAULT.DAT line 4 (communications port) holds a control character (code 7); it is "
              "taken as empty");
    EXPECT_EQ(problems[2],
              "DEFAULT.DAT line 8 (time-out) is 3 characters long; its field holds 2; it is taken as "
              "empty");
    EXPECT_EQ(problems[3].substr(0, 38), "DEFAULT.DAT line 9 (dial type) is \"X\";");
    EXPECT_EQ(problems[4].substr(0, 45), "DEFAULT.DAT line 10 (log-on attempts) is \"0\";");

    // A file short of its twelve lines is not used: what its values are beside the rules is not said.
    h.WriteFile("DEFAULT.DAT", DefaultsFile({"1234567", "555-0100", "P", "3"}));
    problems.clear();
    EXPECT_FALSE(LoadDefaults(h.G, h.files, &problems));
    EXPECT_EQ(problems, std::vector<std::string>{});
}

// A data drive stands for a folder of the office named by its letter, unless a setting names
// another (that setting's folder is checked with the settings, before the intro).
TEST(LoadDefaults, ADataDriveWithoutItsFolderIsReported) {
    struct Case {
        const char* name;
        bool make_folder;
        std::string setting;  // of B; @ is the office folder
        bool reported;
    } cases[] = {
        {"no folder B", false, "", true},
        {"a folder B", true, "", false},
        {"B set to a folder that is there", false, "@", false},
        {"B set to a folder that is not there", false, "@/gone", false},
    };
    const std::string sentence =
        "DEFAULT.DAT line 12 (data drive) is B, but there is no folder B in the office folder and no B "
        "setting names another; the request files cannot be read or saved on drive B";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Headless h;
        std::vector<std::string> lines = kTwelve;
        lines[11] = "B";
        h.WriteFile("DEFAULT.DAT", DefaultsFile(lines));
        if (c.make_folder) std::filesystem::create_directory(h.Path("B"));
        if (!c.setting.empty()) h.settings.Set("B", h.dir + c.setting.substr(1));
        std::vector<std::string> problems;
        ASSERT_TRUE(LoadDefaults(h.G, h.files, &problems));
        EXPECT_EQ(problems, c.reported ? std::vector{sentence} : std::vector<std::string>{});
        EXPECT_EQ(h.G.DRIVE, "B");
    }
}

// What the check refused is kept as data beside the values: which line and setting, the value as
// the file held it, why, and the character at fault.
TEST(LoadDefaults, RefusedValuesAreKeptWithTheirSettingValueAndReason) {
    Headless h;
    std::vector<std::string> lines = kTwelve;
    lines[0] =
        "1234\x13"
        "567";
    lines[11] = "F";
    h.WriteFile("DEFAULT.DAT", DefaultsFile(lines));
    ASSERT_TRUE(LoadDefaults(h.G, h.files));
    ASSERT_EQ(h.G.refused_defaults.size(), 2u);
    const DefaultsRefusal& member = h.G.refused_defaults[0];
    EXPECT_EQ(member.line, 1u);
    EXPECT_EQ(member.setting, "member number");
    EXPECT_EQ(member.value, lines[0]);
    EXPECT_EQ(member.why, "holds a control character (code 19)");
    EXPECT_EQ(member.character, 19);
    const DefaultsRefusal& drive = h.G.refused_defaults[1];
    EXPECT_EQ(drive.line, 12u);
    EXPECT_EQ(drive.why, "must be empty or one letter from A to E, not \"F\"");
    EXPECT_EQ(drive.character, -1);
    EXPECT_EQ(DefaultsOf(h.G).refused.size(), 2u);

    // A file that loads nothing leaves what the last reading refused as it was.
    h.WriteFile("DEFAULT.DAT", DefaultsFile({"1"}));
    EXPECT_FALSE(LoadDefaults(h.G, h.files));
    EXPECT_EQ(h.G.refused_defaults.size(), 2u);
}

// The named values as the programs read them.
TEST(DefaultsOf, ReadsTheNamedValuesAsTheProgramsDo) {
    struct Case {
        std::string printer, auto_dial, timeout, attempts;
        std::optional<int> printer_port;
        bool dials;
        double seconds;
        int tries;
    } cases[] = {
        {"0", "Y", "30", "3", 0, true, 30, 3},
        {"9", "N", ".5", "0", 9, false, 0.5, 0},
        {"X", "y", "", "x", std::nullopt, false, 0, 0},
        {"12", "YES", "1x", "2.5", std::nullopt, false, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer + " " + c.auto_dial + " " + c.timeout + " " + c.attempts);
        SharedState G;
        G.MEMBER = "1234567";
        G.COMPORT = "2";
        G.BAUD = "2400";
        G.PRINTER = c.printer;
        G.AUTODIAL = c.auto_dial;
        G.TIMEOUT = c.timeout;
        G.ATTEMPTS = c.attempts;
        G.PAUSE = "2";
        Defaults d = DefaultsOf(G);
        EXPECT_EQ(d.member, "1234567");
        EXPECT_EQ(d.port, "2");
        EXPECT_EQ(d.baud, "2400");
        EXPECT_EQ(d.printer, c.printer_port);
        EXPECT_EQ(d.auto_dial, c.dials);
        EXPECT_EQ(d.timeout_seconds, c.seconds);
        EXPECT_EQ(d.attempts, c.tries);
        EXPECT_EQ(d.pause_seconds, 2);
    }
}

// Blanks around a value do not count towards its length; values that fill their field load.
TEST(LoadDefaults, FullFieldsAndBlanksAroundThemLoad) {
    Headless h;
    h.WriteFile("DEFAULT.DAT", DefaultsFile({"1234567890", std::string(25, '5'), " P ", "1", "1", "Y", "9600",
                                             "99", "T", "9", "9   ", " E"}));
    std::filesystem::create_directory(h.Path("E"));
    std::vector<std::string> problems;
    ASSERT_TRUE(LoadDefaults(h.G, h.files, &problems));
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_EQ(h.G.MEMBER, "1234567890");
    EXPECT_EQ(h.G.PAUSE, "9");
    EXPECT_EQ(h.G.DRIVE, "E");
}

// The widths of the check are those of the defaults form.
TEST(LoadDefaults, WidthsAreThoseOfTheDefaultsForm) {
    const FormDef& form = DefaultsForm().form;
    ASSERT_EQ(form.count(), 12);
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ(kDefaultsLines[static_cast<size_t>(k)].width, form.field(k).Length) << k;
}

// At the first start the main menu shows what it refused, then goes on as with any loaded file: a
// refused pause gives no wait, a refused drive no drive letter.
TEST(LoadDefaults, TheMainMenuReportsRefusedValuesOnceAfterTheIntro) {
    Headless h;
    std::vector<std::string> lines = kTwelve;
    lines[10] = "99999999999";
    lines[11] = "../outside";
    h.WriteFile("DEFAULT.DAT", DefaultsFile(lines));
    h.record_frames = true;
    h.keys.Type(" ").Type("k").Type("x");
    h.Run(ProgramId::KRX0, "CREDIT");
    ASSERT_GE(h.prompts.size(), 3u);
    const Screen& report = h.prompts[1];
    EXPECT_EQ(Trimmed(report.RowText(4)),
              "- DEFAULT.DAT line 11 (message pause) is 11 characters long; its field holds 1;");
    EXPECT_EQ(Trimmed(report.RowText(5)), "it is taken as empty");
    EXPECT_EQ(Trimmed(report.RowText(6)).substr(0, 30), "- DEFAULT.DAT line 12 (data dr");
    EXPECT_EQ(h.G.CLIENTFILE, "CLIENT.DAT");
    EXPECT_TRUE(h.G.DEFAULTSLOADED);
    // "x" is no choice: its message comes and goes at once with the refused pause.
    EXPECT_EQ(h.Text(1, 72, 8), "SCREEN 0");
    EXPECT_EQ(h.clock.Now(), 0.0);
}

}  // namespace
}  // namespace krx::test
