/*
 * Feeds Settings from text, from a file and from a list of environment strings, then reads back
 * the values through Get or the public fields and the complaints through problems(). Input that is
 * refused leaves the earlier value in force and adds a sentence to problems(), so most tests check
 * both sides. The tests start from fresh Settings objects, because values and problems stay in the
 * object from one load to the next.
 */
#include "platform/base/settings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "drive/headless.hpp"

namespace krx::test {
namespace {

// What one krx.conf line does: the value it leaves and what the start-up report says of it.
TEST(Settings, FileLinesAndWhatTheReportSays) {
    // A row can show how a value is normalised as well as whether it is taken: "cred, Empl ,X1" is
    // read back as CRED,EMPL,X1. One bad part refuses the whole value: the empty code in
    // "CRED,,EMPL" leaves the built-in list, not the two good codes.
    struct Case {
        const char* line;
        const char* key;
        const char* value;  // what Get(key) gives afterwards
        // The full text of the report, or "" when the line must pass without one.
        const char* problem;
    } cases[] = {
        {"COM1 = /dev/ttyUSB0", "COM1", "/dev/ttyUSB0", ""},
        {"  lpt2=|lp -d office  ", "LPT2", "|lp -d office", ""},
        {"B: = /srv/krx", "B", "/srv/krx", ""},
        {"# COM1 = nothing", "COM1", "/dev/ttyS0", ""},
        {"ESCDELAY = 100", "ESCDELAY", "100", ""},
        {"COMM1 = /dev/ttyUSB0", "COM1", "/dev/ttyS0",
         "krx.conf line 1: \"COMM1\" is not a setting (did you mean COM1?); the line is ignored"},
        {"PRINTER = lp", "LPT1", "LPT1.TXT",
         "krx.conf line 1: \"PRINTER\" is not a setting; the line is ignored"},
        {"COM1 /dev/ttyUSB0", "COM1", "/dev/ttyS0",
         "krx.conf line 1: not a \"KEY = value\" line; it is ignored"},
        {"ESCDELAY = 1e12", "ESCDELAY", "25",
         "krx.conf line 1: ESCDELAY must be a whole number of milliseconds from 0 to 1000, not \"1e12\"; it "
         "stays 25"},
        {"ESCDELAY = -5", "ESCDELAY", "25",
         "krx.conf line 1: ESCDELAY must be a whole number of milliseconds from 0 to 1000, not \"-5\"; it "
         "stays 25"},
        {"LEDGER =", "LEDGER", "", ""},
        {"RESEND_DAYS = 0", "RESEND_DAYS", "0", ""},
        {"RESEND_DAYS = seven", "RESEND_DAYS", "7",
         "krx.conf line 1: RESEND_DAYS must be a whole number of days from 0 to 3650, not \"seven\"; it "
         "stays "
         "7"},
        {"PURPOSE = Ask", "PURPOSE", "ask", ""},
        {"PURPOSE = yes", "PURPOSE", "off",
         "krx.conf line 1: PURPOSE must be \"ask\" or \"off\", not \"yes\"; it stays \"off\""},
        {"PURPOSES = cred, Empl ,X1", "PURPOSES", "CRED,EMPL,X1", ""},
        {"PURPOSES = CRED,,EMPL", "PURPOSES", "CRED,EMPL,INSU,RENT,COLL,ACCT",
         "krx.conf line 1: PURPOSES must be codes of 1 to 4 letters or digits separated by commas, not "
         "\"CRED,,EMPL\"; it stays CRED,EMPL,INSU,RENT,COLL,ACCT"},
        {"PURPOSES = CREDIT", "PURPOSES", "CRED,EMPL,INSU,RENT,COLL,ACCT",
         "krx.conf line 1: PURPOSES must be codes of 1 to 4 letters or digits separated by commas, not "
         "\"CREDIT\"; it stays CRED,EMPL,INSU,RENT,COLL,ACCT"},
        {"LOGSSN = FULL", "LOGSSN", "full", ""},
        {"LOGSSN = clear", "LOGSSN", "masked",
         "krx.conf line 1: LOGSSN must be \"masked\" or \"full\", not \"clear\"; it stays \"masked\""},
        {"RETAIN_DAYS = 365", "RETAIN_DAYS", "365", ""},
        {"RETAIN_DAYS = two years", "RETAIN_DAYS", "730",
         "krx.conf line 1: RETAIN_DAYS must be a whole number of days from 0 to 3650, not \"two years\"; it "
         "stays 730"},
        {"RETAIN = Purge", "RETAIN", "purge", ""},
        {"RETAIN = delete", "RETAIN", "report",
         "krx.conf line 1: RETAIN must be \"report\" or \"purge\", not \"delete\"; it stays \"report\""},
        {"CORE = Allow", "CORE", "allow", ""},
        {"CORE = off", "CORE", "off", ""},
        {"CORE = yes", "CORE", "off",
         "krx.conf line 1: CORE must be allow or off, not \"yes\"; it stays off"},
    };
    for (const auto& c : cases) {
        // A new object for each row makes its line number 1 and its fallback the built-in value,
        // as the expected sentences assume.
        Settings s;
        s.LoadText(c.line);
        EXPECT_EQ(s.Get(c.key), c.value) << c.line;
        std::string problems;
        // Joined with nothing between them, so a second, unexpected problem also fails the
        // comparison.
        for (const auto& p : s.problems()) problems += p;
        EXPECT_EQ(problems, c.problem) << c.line;
    }
}

// The environment goes through the same table as the file: every key has its KRX_ variable, which
// wins over krx.conf.
TEST(Settings, EveryKeyHasItsEnvironmentVariableOverTheFile) {
    // Keys whose values are not paths: one value for the file, another for the environment.
    const std::map<std::string, std::pair<std::string, std::string>> typed = {
        {"ESCDELAY", {"30", "40"}},      {"RESEND_DAYS", {"3", "14"}},   {"PURPOSE", {"off", "ask"}},
        {"PURPOSES", {"CRED", "EMPL"}},  {"LOGSSN", {"masked", "full"}}, {"RETAIN_DAYS", {"365", "90"}},
        {"RETAIN", {"report", "purge"}}, {"CORE", {"off", "allow"}},
    };
    // Running over Keys() brings a newly added setting into this test by itself. One that checks
    // its values and would refuse a path needs a row in typed as well, or it is tried with the
    // path values below.
    for (const std::string& key : Settings::Keys()) {
        Settings s;
        // Other keys get absolute paths, with the key in the environment's one: LOG is expected to
        // end as /from/env/LOG.
        auto values = typed.count(key)
                          ? typed.at(key)
                          : std::pair<std::string, std::string>{"/from/file", "/from/env/" + key};
        std::string value = values.second;
        s.LoadText(key + " = " + values.first);
        // The file's value is loaded first and must be replaced. PATH stands for the ordinary
        // variables around it, which must not be reported.
        s.LoadEnvironment({"PATH=/usr/bin", "KRX_" + key + "=" + value});
        EXPECT_EQ(s.Get(key), value) << key;
        EXPECT_EQ(s.problems(), std::vector<std::string>{}) << key;
    }
}

TEST(Settings, EnvironmentVariablesThatNameNoSettingAreReported) {
    Settings s;
    // Four variables but three reports: OTHER_COMM1 lacks the KRX_ prefix and is passed over,
    // although the rest of its name is the same mistyped key as in the first.
    s.LoadEnvironment({"KRX_COMM1=/dev/ttyUSB0", "KRX_PRINTER=lp", "KRX_ESCDELAY=soon", "OTHER_COMM1=x"});
    // An ASSERT, since the lines after it index into the list.
    ASSERT_EQ(s.problems().size(), 3u);
    EXPECT_EQ(s.problems()[0],
              "The environment variable KRX_COMM1 names no setting (did you mean KRX_COM1?); it is ignored");
    EXPECT_EQ(s.problems()[1], "The environment variable KRX_PRINTER names no setting; it is ignored");
    EXPECT_EQ(
        s.problems()[2],
        "The environment variable KRX_ESCDELAY: ESCDELAY must be a whole number of milliseconds from 0 to "
        "1000, not \"soon\"; it stays 25");
    // The suggested name is only text in the report: the value given to KRX_COMM1 does not reach
    // COM1.
    EXPECT_EQ(s.com[1], "/dev/ttyS0");
}

// The bureau simulator's security code is read by krx-bureau, which takes the lock folder from
// the same environment: it is no mistyped setting to either.
TEST(Settings, TheBureauSimulatorsCodeVariableIsNotReported) {
    Settings s;
    s.LoadEnvironment({"KRX_BUREAU_CODE=4321"});
    EXPECT_EQ(s.problems(), std::vector<std::string>{});
}

// Relative paths in a settings file are taken from its folder; commands, built-in ports and
// network addresses are not paths.
TEST(Settings, RelativePathsStartInTheFolderOfTheFile) {
    Headless h;
    // The file lies one folder below the test's own, so a path resolved from anywhere but the
    // file's folder would give a different result.
    h.WriteFile("office/krx.conf",
                "A = drive-a\nLPT1 = LPT1.TXT\nLPT2 = |lp -d office\nCOM1 = sim\nCOM2 = tcp:modems:7001\n"
                "SCREENS = /opt/screens\nLOCKDIR = locks\nLOG = logs/session.log\n");
    Settings s;
    EXPECT_TRUE(s.LoadFile(h.Path("office/krx.conf")));
    std::string office = h.Path("office");
    // Drives count from 0 for A, while lpt and com are indexed by the port number itself.
    EXPECT_EQ(s.drive[0], office + "/drive-a");
    EXPECT_EQ(s.lpt[1], office + "/LPT1.TXT");
    EXPECT_EQ(s.lpt[2], "|lp -d office");
    EXPECT_EQ(s.com[1], "sim");
    EXPECT_EQ(s.com[2], "tcp:modems:7001");
    // An absolute path is kept as written.
    EXPECT_EQ(s.screens, "/opt/screens");
    EXPECT_EQ(s.lockdir, office + "/locks");
    EXPECT_EQ(s.log, office + "/logs/session.log");
    // None of the folders named in the file was created here, so loading must not complain that a
    // path leads nowhere.
    EXPECT_TRUE(s.problems().empty());
}

TEST(Settings, AMissingFileKeepsTheDefaultsQuietlyAnUnreadableOneIsReported) {
    Headless h;
    Settings missing;
    // LoadFile returns false both for a missing file and for one it cannot read; only problems()
    // tells the two apart.
    EXPECT_FALSE(missing.LoadFile(h.Path("krx.conf")));
    EXPECT_TRUE(missing.problems().empty());

    // Neither a directory nor a FIFO (whose open would wait for a writer) is read.
    for (const char* kind : {"directory", "FIFO"}) {
        // Each kind needs a folder of its own, because both are created under the same name,
        // krx.conf.
        Headless office;
        // The word in kind picks what is created and is also the word expected in the report
        // below, as in "is a FIFO, not a file".
        if (std::string(kind) == "FIFO")
            ASSERT_EQ(::mkfifo(office.Path("krx.conf").c_str(), 0600), 0);
        else
            std::filesystem::create_directory(office.Path("krx.conf"));
        Settings unreadable;
        EXPECT_FALSE(unreadable.LoadFile(office.Path("krx.conf")));
        ASSERT_EQ(unreadable.problems().size(), 1u);
        EXPECT_EQ(unreadable.problems()[0],
                  office.Path("krx.conf") + " is a " + kind + ", not a file; the built-in settings are used");
        // COM1 stands here for the built-in settings, which must still be in force after the
        // failed load.
        EXPECT_EQ(unreadable.com[1], "/dev/ttyS0");
    }
}

}  // namespace
}  // namespace krx::test
