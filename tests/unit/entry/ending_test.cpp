// The process asked to end from outside (a hang-up when the window closes, a termination at
// shutdown, CTRL-C on the window-size screen, the terminal gone) while an entry program or the
// defaults editor waits for a key: what the operator keyed is written as F9 would write it before
// the process ends by that signal. Also: an entry program started by its own name.
#include <gtest/gtest.h>
#include <signal.h>

#include "forms/form_tables.hpp"
#include "requests/kept_aside.hpp"
#include "tests/unit/entry/entry_fixture.hpp"

namespace krx::test {
namespace {

TEST(EndingSignal, TheCreditEntryWritesItsRequestsAsF9Would) {
    for (int signal : {SIGHUP, SIGTERM, SIGINT}) {
        EntrySystem k;
        std::string yesterday = ClientFile(1);
        k.h.WriteFile("CLIENT.DAT", yesterday);
        // One request posted, a second one complete on the form but not posted yet.
        k.Send({"n\r", key::F(5), FormKeys(CreditForm(), Consumer("SMITH")), kEsc,
                FormKeys(CreditForm(), Consumer("JONES"))});
        k.h.EndAfterLastKey(signal);
        RunResult r = k.h.Run(ProgramId::KRX1);
        EXPECT_TRUE(r.ended) << signal;
        EXPECT_EQ(r.ended_by_signal, signal);
        EXPECT_EQ(r.note, "");
        std::string file = k.File("CLIENT.DAT");
        EXPECT_EQ(file.substr(0, yesterday.size()), yesterday) << signal;
        EXPECT_NE(file.find("\r\nSMITH\r\n"), std::string::npos) << signal;
        EXPECT_NE(file.find("\r\nJONES\r\n"), std::string::npos) << signal;
        EXPECT_EQ(k.File("CLIENT.BAK"), yesterday) << signal;
        EXPECT_EQ(k.h.ModeOf("CLIENT.DAT"), 0600) << signal;
    }
}

// A request that would not pass its checks is not posted, and what is posted is written; the
// unposted one is saved aside and named in the note, and at the next start.
TEST(EndingSignal, ARequestFailingItsChecksIsSavedAside) {
    EntrySystem k;
    k.Send({"y\r", FormKeys(CreditForm(), Consumer("SMITH")), kEsc, "HALF DONE"});
    k.h.EndAfterLastKey(SIGTERM);
    RunResult r = k.h.Run(ProgramId::KRX1);
    std::string file = k.File("CLIENT.DAT");
    EXPECT_EQ(file.substr(0, 7), "SMITH\r\n");
    EXPECT_EQ(file.find("HALF"), std::string::npos);
    std::vector<std::string> half(27);
    half[0] = "HALF DONE";
    EXPECT_EQ(k.File("CLIENT.DAT.save"), Lines(half));
    EXPECT_EQ(k.h.ModeOf("CLIENT.DAT.save"), 0600);
    EXPECT_EQ(r.note,
              "the request on the form was not posted (A first-name is required; Please enter one); it is "
              "saved in " +
                  k.h.Path("CLIENT.DAT.save"));
    EXPECT_EQ(SavedCopiesReport(k.h.files),
              std::vector<std::string>{
                  "CLIENT.DAT.save keeps what was keyed when the system was ended from outside "
                  "and did not go into CLIENT.DAT; key it again from there, then remove the file"});
}

// Before the request is loaded there is nothing to keep: the file stays as it is.
TEST(EndingSignal, AtTheStartUpQuestionNothingIsWritten) {
    EntrySystem k;
    k.h.WriteFile("CLIENT.DAT", ClientFile(3));
    k.Type("n");
    k.h.EndAfterLastKey(SIGHUP);
    RunResult r = k.h.Run(ProgramId::KRX1);
    EXPECT_EQ(r.ended_by_signal, SIGHUP);
    EXPECT_EQ(k.File("CLIENT.DAT"), ClientFile(3));
    EXPECT_FALSE(k.h.ReadFile("CLIENT.BAK"));
}

TEST(EndingSignal, TheListEntriesWriteWhatIsOnTheForm) {
    struct Case {
        ProgramId id;
        std::string file, typed, first;
    } cases[] = {
        {ProgramId::KRX2, "DECODE.DAT", "ABC123\rXYZ", "ABC123\r\nXYZ\r\n"},
        {ProgramId::KRX3, "SOCSEC.DAT", "123456789987", "123-45-6789\r\n987-  -\r\n"},
    };
    for (const auto& c : cases) {
        EntrySystem k;
        k.Send({"y\r", c.typed});  // not confirmed with ESC
        k.h.EndAfterLastKey(SIGTERM);
        RunResult r = k.h.Run(c.id);
        EXPECT_EQ(r.ended_by_signal, SIGTERM) << c.file;
        EXPECT_EQ(k.File(c.file), c.first + Lines(std::vector<std::string>(13))) << c.file;
    }
}

// Nothing more can be shown once the terminal is gone: a file that cannot be written is saved in
// the office folder instead, a later ending beside the first, and where it went is said after the
// terminal is given back.
TEST(EndingSignal, AFileThatCannotBeWrittenIsSavedInTheOfficeFolder) {
    EntrySystem k;
    for (const char* typed : {"ABC", "XYZ"}) {
        k.h.G.DECODEFILE = "B:DECODE.DAT";  // a drive letter without its folder
        k.Send({"y\r", typed});
        k.h.EndAfterLastKey(SIGHUP);
        RunResult r = k.h.Run(ProgramId::KRX2);
        EXPECT_EQ(r.ended_by_signal, SIGHUP);
        std::string saved = std::string("DECODE.DAT.save") + (typed[0] == 'X' ? ".2" : "");
        EXPECT_EQ(r.note,
                  "B:DECODE.DAT could not be written (No such file or directory); what was keyed is "
                  "saved in " +
                      k.h.Path(saved));
        EXPECT_EQ(k.File(saved), std::string(typed) + "\r\n" + Lines(std::vector<std::string>(14)));
        EXPECT_EQ(k.h.ModeOf(saved), 0600);
    }
}

TEST(EndingSignal, TheDefaultsEditorKeepsWhatPassedTheChecks) {
    const std::vector<std::string> demo = {"1234567", "555-0100", "P", "1", "1", "Y",
                                           "1200",    "30",       "T", "3", "1", ""};
    struct Case {
        std::string name;
        std::vector<std::string> keys;
        std::string member;  // on disk afterwards
    } cases[] = {
        {"accepted with ESC", {"7654321", kEsc}, "7654321"},
        {"typed, not checked", {"7654321"}, "1234567"},
        {"accepted, then changed", {"7654321", kEsc, "9"}, "7654321"},
    };
    for (const auto& c : cases) {
        EntrySystem k;
        k.h.G.DEFAULTSLOADED = 0;
        k.h.WriteFile("DEFAULT.DAT", DefaultsFile(demo));
        k.Send(c.keys);
        k.h.EndAfterLastKey(SIGTERM);
        RunResult r = k.h.Run(ProgramId::KRX5);
        EXPECT_EQ(r.ended_by_signal, SIGTERM) << c.name;
        EXPECT_EQ(k.File("DEFAULT.DAT").substr(0, 9), c.member + "\r\n") << c.name;
    }
}

// Started by name, with nothing from the main menu in the shared state: DEFAULT.DAT gives the
// drive of the request files, and every key leads where it leads from the menu.
TEST(StartedByName, AnEntryProgramFindsItsFilesSavesAndLeaves) {
    for (std::string drive : {"", "B"}) {
        Headless h;
        h.settings.Set("B", h.dir + "/drive-b");
        h.WriteFile("drive-b/.keep", "");
        h.WriteFile("DEFAULT.DAT", DefaultsFile({"1234567", "555-0100", "P", "1", "1", "Y", "1200", "30", "T",
                                                 "3", "1", drive}));
        h.keys.Type("y\rABC");
        h.keys.Press(key::F(10));
        RunResult r = h.Run(ProgramId::KRX2);
        EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX2, ProgramId::KRX0})) << drive;
        std::string where = drive.empty() ? "DECODE.DAT" : "drive-b/DECODE.DAT";
        EXPECT_EQ(h.ReadFile(where), "ABC\r\n" + Lines(std::vector<std::string>(14))) << drive;
        EXPECT_EQ(h.G.DECODEFILE, drive.empty() ? "DECODE.DAT" : "B:DECODE.DAT");
        EXPECT_EQ(h.G.DEFAULTFILE, "DEFAULT.DAT");
        EXPECT_TRUE(h.G.DEFAULTSLOADED);
    }

    // Without DEFAULT.DAT the files are in the office folder and messages stay two seconds.
    Headless bare;
    bare.keys.Type("y\r").Press(key::F(7));
    bare.Run(ProgramId::KRX3);
    EXPECT_EQ(bare.G.SOCSECFILE, "SOCSEC.DAT");
    EXPECT_EQ(bare.G.PAUSE, "2");
    EXPECT_FALSE(bare.G.DEFAULTSLOADED);
}

}  // namespace
}  // namespace krx::test
