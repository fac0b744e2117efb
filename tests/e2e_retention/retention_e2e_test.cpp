// How long consumer data is kept, through the real programs and krx-purge: an office folder with
// old and fresh files of every kind the retention rules cover, look-alikes and planted links. The
// start-up report names exactly the old ones, krx-purge --dry-run lists them and removes nothing,
// krx-purge and RETAIN = purge remove exactly those, rewrite the session log without its old lines,
// and leave the request files, the fresh files, the look-alikes and whatever a link leads to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "drive/pty_program.hpp"
#include "drive/work_dir.hpp"
#include "ledger/ledger_line.hpp"
#include "platform/base/version.hpp"
#include "tests/e2e_retention/office_files.hpp"

// Runs krx0 or krx-purge in a freshly planted folder, then compares what they say and what is left
// on disk with texts worked out from the planted bytes. krx-purge runs to its end with both
// outputs caught through pipes (RunPurge), while krx0 is driven on a terminal and its report read
// off the screen (StartUpReport). ExpectOnlyTheOldFilesRemoved and PurgedEvents then look at the
// folder and its ledger. Each test makes its own folder, and a setting has to be added before the
// program that should obey it is started.
extern char** environ;

namespace krx::e2e {
namespace {

struct CommandResult {
    // Stays -1 when the program could not be started or was ended by a signal; an exit status is 0
    // to 255, so -1 matches no expected value.
    int status = -1;
    std::string out;
    std::string err;
};

// krx-purge started in `dir`, without the KRX_ variables of the test's own environment.
CommandResult RunPurge(const std::string& dir, const std::vector<std::string>& args) {
    // The child changes directory before it executes this path, so a relative KRX_E2E_BIN_DIR
    // would be looked up from `dir`.
    std::string program = std::string(KRX_E2E_BIN_DIR) + "/krx-purge";
    std::vector<std::string> argv_text = {"krx-purge"};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into argv_text, which must not change until posix_spawn has returned.
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("KRX_", 0) != 0) env.push_back(*e);
    env.push_back(nullptr);

    int out[2], err[2];
    // Close-on-exec keeps the four pipe ends out of krx-purge; the copies that dup2 makes at 1 and
    // 2 do not inherit the flag and stay open.
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(::pipe2(err, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    pid_t pid = -1;
    int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
    // The parent's write ends have to be closed before the loop below: while one is open, the read
    // end never reports end of file, and the loop would only stop at its time limit.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    CommandResult result;
    EXPECT_EQ(spawned, 0) << program;
    // Both pipes are watched at once. Reading one to its end first could hang, as the child blocks
    // when the other pipe is full.
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* into[2] = {&result.out, &result.err};
    int open = 2;
    // The 10 seconds are for one wait without output, not for the whole run; a time-out or a poll
    // error ends the reading with what has come so far.
    while (spawned == 0 && open > 0 && ::poll(fds, 2, 10000) > 0) {
        for (int i = 0; i < 2; ++i) {
            // POLLHUP counts as readable too: a closed pipe with nothing left in it may report
            // that alone, and the read that returns 0 is what retires it.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buf[4096];
            ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, static_cast<size_t>(n));
            } else {
                // poll skips a negative descriptor. The real one is still in out[0] or err[0] and
                // is closed after the loop.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

// The items of the start-up report, each joined again from the rows it was wrapped onto.
std::vector<std::string> ReportItems(const PtyProgram& p) {
    std::vector<std::string> items;
    // An item starts with "- " and goes on in rows indented by two blanks, so "- LPT1.TXT holds
    // printed" above "  reports" becomes "LPT1.TXT holds printed reports". The first row of
    // another shape ends the list.
    for (int row = 4; row <= 23; ++row) {
        std::string text = p.Row(row);
        // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole row is
        // erased and the list ends there.
        text.erase(text.find_last_not_of(' ') + 1);
        if (text.rfind("- ", 0) == 0) {
            items.push_back(text.substr(2));
        } else if (text.rfind("  ", 0) == 0 && !items.empty()) {
            items.back() += " " + text.substr(2);
        } else {
            break;
        }
    }
    return items;
}

// krx0 CREDIT in the office, until its start-up report is on the screen.
std::vector<std::string> StartUpReport(PtyProgram& p) {
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(p.WaitForTextAnywhere("Press any key to go on")) << p.Dump();
    EXPECT_EQ(p.Row(2).rfind("Found at start-up", 0), 0u) << p.Dump();
    // The planted CLIENT.DAT.save is also named as a saved copy to key again, after the lines of
    // what is kept too long; on a full screen that line is counted in "and 1 more".
    std::vector<std::string> items = ReportItems(p);
    if (!items.empty() && items.back() == "and 1 more") items.pop_back();
    return items;
}

// The path depends on the folder made for this run, so the expected texts are put together at run
// time.
std::string Outside(const PlantedOffice& office) { return office.Path("outside/lpt3.txt"); }

const char* const kLogTail = "krx-purge removes those older than 730 days";

// The order counts, since the whole list is compared, and the RETAIN = purge test takes the line
// about the outside file by its index, 9. B:DECODE.BAK at 731 days is the closest case above the
// limit of 730.
std::vector<std::string> ReportedAsOld(const PlantedOffice& office) {
    return {
        "CLIENT.DAT was last changed 900 days ago",
        "CLIENT.BAK holds earlier requests up to 800 days old; krx-purge removes them",
        "CLIENT.DAT.damaged holds damaged requests up to 900 days old; krx-purge removes them",
        "CLIENT.DAT.damaged.2 holds damaged requests up to 900 days old; krx-purge removes them",
        "CLIENT.DAT.save holds saved requests up to 1000 days old; krx-purge removes them",
        "B:DECODE.BAK holds earlier requests up to 731 days old; krx-purge removes them",
        "B:SOCSEC.DAT was last changed 900 days ago",
        "D:SOCSEC.DAT.save.3 holds saved requests up to 900 days old; krx-purge removes them",
        "LPT1.TXT holds printed reports up to 812 days old; krx-purge removes them",
        Outside(office) +
            " holds printed reports up to 900 days old; it is outside the office and drive folders, so "
            "krx-purge leaves it alone",
        "p/LPT5.TXT holds printed reports up to 900 days old; krx-purge removes them",
        std::string("session.log holds call records up to 760 days old; ") + kLogTail,
    };
}

// The purged events of the office's ledger (LEDGER.CSV): operator, member, kind, subject, detail.
std::vector<std::vector<std::string>> PurgedEvents(const PlantedOffice& office) {
    std::vector<std::vector<std::string>> events;
    std::string text = office.Read("office/LEDGER.CSV");
    LedgerRecord record;
    // Goes from one CR LF to the next; `continue` still moves `at` past the line. Text after the
    // last CR LF is not looked at.
    for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
        if (at == 0) continue;  // the header
        // ParseLedgerLine answers with an empty text when the line is well formed, so a malformed
        // line of any event fails the test.
        EXPECT_EQ(ParseLedgerLine(std::string_view(text).substr(at, end - at), record), "");
        const LedgerEvent& e = record.event;
        if (e.event == "purged")
            events.push_back({e.operator_initials, e.member, e.kind, e.subject, e.detail});
    }
    return events;
}

// One event for each removal, in the order of the report; how ends the detail.
std::vector<std::vector<std::string>> ExpectedEvents(const PlantedOffice& office, const std::string& how) {
    // One size serves all the request copies and one all the printed reports, so the planted files
    // of each sort must be equally long. The detail then reads as the size, " bytes, oldest 800
    // days, by krx-purge". The two old .DAT files and the outside report have no event because
    // they are not removed.
    std::string request =
        std::to_string(office.contents().at("office/CLIENT.BAK").size()) + " bytes, oldest ";
    std::string report = std::to_string(office.contents().at("office/LPT1.TXT").size()) + " bytes, oldest ";
    // What the planted log has over its fresh lines is the size of the old ones.
    std::string log = "3 lines, " +
                      std::to_string(office.PlantedLog().size() - office.FreshLogLines().size()) +
                      " bytes, oldest ";
    return {
        {"", "", "backup", "CLIENT.BAK", request + "800 days, " + how},
        {"", "", "damaged", "CLIENT.DAT.damaged", request + "900 days, " + how},
        {"", "", "damaged", "CLIENT.DAT.damaged.2", request + "900 days, " + how},
        {"", "", "saved", "CLIENT.DAT.save", request + "1000 days, " + how},
        {"", "", "backup", "B:DECODE.BAK", request + "731 days, " + how},
        {"", "", "saved", "D:SOCSEC.DAT.save.3", request + "900 days, " + how},
        {"", "", "printer", "LPT1.TXT", report + "812 days, " + how},
        {"", "", "printer", "p/LPT5.TXT", report + "900 days, " + how},
        {"", "", "log", "session.log", log + "760 days, " + how},
    };
}

void ExpectOnlyTheOldFilesRemoved(const PlantedOffice& office) {
    // Together the two lists account for the planted files of all three fates, so a file removed
    // by mistake and one left by mistake both show up. The log is rewritten, so it is compared on
    // its own.
    EXPECT_EQ(office.Gone(), office.WithFate({Fate::Removed}));
    EXPECT_EQ(office.Unchanged(), office.WithFate({Fate::Named, Fate::Kept}));
    EXPECT_EQ(office.Read("office/session.log"), office.FreshLogLines());
    struct stat st {};
    // Fatal, as st holds no mode to check if stat fails.
    ASSERT_EQ(::stat(office.Path("office/session.log").c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits along with set-user-ID,
    // set-group-ID and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the log stays its owner's only";
    // is_symlink looks at the link itself and not at its target, so a link replaced by a plain
    // file fails here.
    for (const char* link : {"office/SOCSEC.BAK", "office/LPT4.TXT", "office/C"})
        EXPECT_TRUE(std::filesystem::is_symlink(office.Path(link))) << link << " is left as it was";
}

TEST(Retention, TheStartUpReportNamesExactlyTheOldFilesAndRemovesNothing) {
    PlantedOffice office;
    PtyProgram p(Launch(KrxProgram(0)).Args({"CREDIT"}).In(office.office()));
    EXPECT_EQ(StartUpReport(p), ReportedAsOld(office)) << p.Dump();
    // The first key leaves the report for the intro, recognised by the version at row 5, column
    // 42; the second one below leads to the menu, where F9 ends the program.
    p.Type(" ");
    EXPECT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
    EXPECT_EQ(office.Gone(), std::vector<std::string>{});
    EXPECT_EQ(office.Unchanged().size(), office.files().size());
    EXPECT_EQ(office.Read("office/session.log"), office.PlantedLog());
    // What the full screen left out is on standard error once the terminal is given back.
    p.Type(" ");
    ASSERT_TRUE(p.WaitForTextAnywhere("Enter your selection")) << p.Dump();
    p.F(9);
    ASSERT_TRUE(p.WaitExit());
    // Output may still be on its way to the terminal when the exit is seen, so the rows are read
    // only after 0.3 seconds of quiet.
    p.WaitForQuiet(0.3);
    std::string told;  // the terminal's rows, as the long lines were wrapped onto them
    // Rows are joined with nothing between them, so a message that ran over the right edge can be
    // found in one piece.
    for (int row = 1; row <= p.rows(); ++row) told += p.Row(row);
    EXPECT_NE(told.find("krx0: CLIENT.DAT.save and 1 copy after it keep what was keyed"), std::string::npos)
        << p.Dump();
}

TEST(Retention, DryRunListsTheOldFilesAndRemovesNothing) {
    PlantedOffice office;
    CommandResult run = RunPurge(office.office(), {"--dry-run"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::string request = std::to_string(office.contents().at("office/CLIENT.BAK").size()) + " bytes";
    std::string report = std::to_string(office.contents().at("office/LPT1.TXT").size()) + " bytes";
    size_t old_log = office.PlantedLog().size() - office.FreshLogLines().size();
    // The complete output is compared, so the order of the lines and the closing sentence are
    // checked as well.
    EXPECT_EQ(run.out,
              "Older than 730 days:\n"
              "  CLIENT.DAT: the request file itself, last changed 900 days ago; never removed\n"
              "  CLIENT.BAK: earlier requests, 800 days old, " +
                  request +
                  "\n"
                  "  CLIENT.DAT.damaged: damaged requests, 900 days old, " +
                  request +
                  "\n"
                  "  CLIENT.DAT.damaged.2: damaged requests, 900 days old, " +
                  request +
                  "\n"
                  "  CLIENT.DAT.save: saved requests, 1000 days old, " +
                  request +
                  "\n"
                  "  B:DECODE.BAK: earlier requests, 731 days old, " +
                  request +
                  "\n"
                  "  B:SOCSEC.DAT: the request file itself, last changed 900 days ago; never removed\n"
                  "  D:SOCSEC.DAT.save.3: saved requests, 900 days old, " +
                  request +
                  "\n"
                  "  LPT1.TXT: printed reports, 812 days old, " +
                  report +
                  "\n"
                  "  " +
                  Outside(office) + ": printed reports, 900 days old, " + report +
                  "; outside the office and drive folders, left alone\n"
                  "  p/LPT5.TXT: printed reports, 900 days old, " +
                  report +
                  "\n"
                  "  session.log: 3 lines of call records up to 760 days old, " +
                  std::to_string(old_log) +
                  " bytes\n"
                  "Nothing was removed (--dry-run).\n");
    EXPECT_EQ(office.Gone(), std::vector<std::string>{});
    EXPECT_EQ(office.Unchanged().size(), office.files().size());
    EXPECT_EQ(office.Read("office/session.log"), office.PlantedLog());
    // A dry run must leave no purged event in the ledger, since nothing went.
    EXPECT_EQ(PurgedEvents(office).size(), 0u);
}

TEST(Retention, KrxPurgeRemovesExactlyTheOldFilesAndTheLogsOldLines) {
    PlantedOffice office;
    CommandResult run = RunPurge(office.office(), {});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::string request = std::to_string(office.contents().at("office/CLIENT.BAK").size());
    // The line break in front makes the text match only at the start of a line.
    for (const std::string& line : {"Removed CLIENT.BAK (" + request + " bytes).",
                                    "Removed D:SOCSEC.DAT.save.3 (" + request + " bytes).",
                                    std::string("Removed 3 lines from session.log (")})
        EXPECT_NE(run.out.find("\n" + line), std::string::npos) << line << " in\n" << run.out;
    ExpectOnlyTheOldFilesRemoved(office);
    // Checked before the second run, so that the events are those of the first run alone.
    EXPECT_EQ(PurgedEvents(office), ExpectedEvents(office, "by krx-purge"));

    // What is left of the old data is what is never removed.
    CommandResult again = RunPurge(office.office(), {});
    EXPECT_EQ(again.status, 0) << again.err;
    // session.log is no longer listed, as the lines it kept are within the limit or have no stamp.
    EXPECT_EQ(again.out,
              "Older than 730 days:\n"
              "  CLIENT.DAT: the request file itself, last changed 900 days ago; never removed\n"
              "  B:SOCSEC.DAT: the request file itself, last changed 900 days ago; never removed\n"
              "  " +
                  Outside(office) + ": printed reports, 900 days old, " +
                  std::to_string(office.contents().at("outside/lpt3.txt").size()) +
                  " bytes; outside the office and drive folders, left alone\n");
}

TEST(Retention, RetainPurgeRemovesThemAsTheSystemStartsAndTheReportSaysSo) {
    PlantedOffice office;
    // Has to come before the launch, because the purge takes place while krx0 starts.
    office.AddSetting("RETAIN = purge");
    PtyProgram p(Launch(KrxProgram(0)).Args({"CREDIT"}).In(office.office()));
    // The prompt StartUpReport waits for comes with the finished report, so the folder can be
    // checked below while krx0 is still running. Item 9 reads the same as without the setting: the
    // outside file is left alone in both.
    EXPECT_EQ(StartUpReport(p), (std::vector<std::string>{
                                    "CLIENT.DAT was last changed 900 days ago",
                                    "CLIENT.BAK (earlier requests up to 800 days old) was removed",
                                    "CLIENT.DAT.damaged (damaged requests up to 900 days old) was removed",
                                    "CLIENT.DAT.damaged.2 (damaged requests up to 900 days old) was removed",
                                    "CLIENT.DAT.save (saved requests up to 1000 days old) was removed",
                                    "B:DECODE.BAK (earlier requests up to 731 days old) was removed",
                                    "B:SOCSEC.DAT was last changed 900 days ago",
                                    "D:SOCSEC.DAT.save.3 (saved requests up to 900 days old) was removed",
                                    "LPT1.TXT (printed reports up to 812 days old) was removed",
                                    ReportedAsOld(office)[9],
                                    "p/LPT5.TXT (printed reports up to 900 days old) was removed",
                                    "session.log: 3 lines older than 730 days were removed",
                                }))
        << p.Dump();
    ExpectOnlyTheOldFilesRemoved(office);
    EXPECT_EQ(PurgedEvents(office), ExpectedEvents(office, "at start-up"));
}

TEST(Retention, KrxPurgeRefusesWhileTheSystemRunsInTheFolder) {
    PlantedOffice office;
    PtyProgram p(Launch(KrxProgram(0)).Args({"CREDIT"}).In(office.office()));
    // Waiting for the screen makes sure krx0 is up in the folder before krx-purge tries it;
    // otherwise the two would race.
    ASSERT_TRUE(p.WaitForTextAnywhere("Press any key to go on")) << p.Dump();
    CommandResult run = RunPurge(office.office(), {});
    // 2 means that nothing was attempted, as for a wrong option; 1 is for a purge that was only
    // partly done.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "krx-purge: The system is already in use in this folder (process " +
                           std::to_string(p.pid()) + "); nothing was removed\n");
    EXPECT_EQ(office.Unchanged().size(), office.files().size());
}

TEST(Retention, KrxPurgeOptions) {
    PlantedOffice office;
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string first_error_line;  // "" when nothing goes to standard error
    } cases[] = {
        {{"--older-than", "3651"},
         2,
         "krx-purge: --older-than takes a whole number of days from 0 to 3650, not \"3651\""},
        {{"--older-than=two"},
         2,
         "krx-purge: --older-than takes a whole number of days from 0 to 3650, not \"two\""},
        {{"--dry-run", "--older-than"}, 2, "krx-purge: --older-than needs a number of days"},
        {{"--everything"}, 2, "krx-purge: \"--everything\" is not an option"},
        {{"--help"}, 0, ""},
    };
    for (const Case& c : cases) {
        CommandResult run = RunPurge(office.office(), c.args);
        EXPECT_EQ(run.status, c.status) << c.args[0];
        // With nothing on standard error find gives npos, and substr then returns the empty text
        // that --help expects.
        EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.first_error_line) << c.args[0];
        // The usage opens standard output for --help and otherwise follows the error line
        // directly. The message for --everything is 42 characters long, so with its line break the
        // usage begins at 43.
        EXPECT_EQ(
            (c.status == 0 ? run.out : run.err).find("Usage: krx-purge [--older-than DAYS] [--dry-run]"),
            c.status == 0 ? 0u : c.first_error_line.size() + 1)
            << c.args[0];
    }
    EXPECT_EQ(office.Unchanged().size(), office.files().size());

    // A shorter limit takes in what is fresh by RETAIN_DAYS, and the setting is the default.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--older-than", "5", "--dry-run"},
                                                 std::vector<std::string>{"--dry-run"}}) {
        // The first pass has three arguments and runs without the setting, so it proves the option
        // alone; the second has one and relies on RETAIN_DAYS. Swapping them would let the setting
        // hide a broken option.
        if (args.size() == 1) office.AddSetting("RETAIN_DAYS = 5");
        CommandResult run = RunPurge(office.office(), args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.rfind("Older than 5 days:\n", 0), 0u) << run.out;
        // The file shown as 5 days old is listed under a limit of 5 because it was planted an hour
        // older than that. The log has 4 old lines here against 3 at 730 days.
        for (const char* line : {"  DECODE.BAK: earlier requests, 10 days old, ",
                                 "  D:DECODE.DAT.damaged: damaged requests, 5 days old, ",
                                 "  LPT2.TXT: printed reports, 729 days old, ",
                                 "  session.log: 4 lines of call records up to 760 days old, "})
            EXPECT_NE(run.out.find(line), std::string::npos) << line << " in\n" << run.out;
        // The colon keeps D:DECODE.DAT.damaged, which is listed, from matching.
        EXPECT_EQ(run.out.find("DECODE.DAT:"), std::string::npos) << "a day old";
    }
}

// A log the rewrite cannot replace (here its temporary's name would be too long for the file
// system) stays as it was; the command says so and ends with 1, having removed the rest.
TEST(Retention, KrxPurgeSaysWhatCouldNotBeRemovedAndEndsWithOne) {
    WorkDir office;
    // 250 characters fit the usual limit of 255 bytes for a file name, but leave room for only 5
    // more.
    const std::string log(250, 'l');
    office.Write("krx.conf", "LOG = " + log + "\n");
    // One line is past the default limit and one is fresh, so there is something to rewrite.
    const std::string text =
        LogStamp(800) + " note     call ended: hung up\n" + LogStamp(1) + " note     x\n";
    office.Write(log, text);
    office.Write("CLIENT.BAK", "SMITH\r\n");
    // Access and change time are both set to 800 days of 86400 seconds ago, beyond the default of
    // 730.
    timespec old[2] = {{::time(nullptr) - 800 * 86400, 0}, {::time(nullptr) - 800 * 86400, 0}};
    ::utimensat(AT_FDCWD, office.Path("CLIENT.BAK").c_str(), old, 0);

    CommandResult run = RunPurge(office.path(), {});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "krx-purge: The old lines of " + log + " could not be removed: File name too long\n");
    // "SMITH" with CR LF makes the 7 bytes. The failure over the log must not keep this file from
    // being removed.
    EXPECT_NE(run.out.find("Removed CLIENT.BAK (7 bytes)."), std::string::npos) << run.out;
    EXPECT_FALSE(office.Read("CLIENT.BAK"));
    // The old line is still there too: a failed rewrite must not cost any part of the log.
    EXPECT_EQ(office.Read(log), text);
}

}  // namespace
}  // namespace krx::e2e
