// The real krx0 in office folders an installer might set up: what a call would later trip over is
// named on the start-up report, each with what and why, before anything else is shown (what
// DEFAULT.DAT holds once the intro is passed, as the file is read); a setup without any of it goes
// from the intro to the menu without a report.
#include <gtest/gtest.h>

#include <filesystem>

#include "drive/pty_program.hpp"
#include "drive/work_dir.hpp"
#include "platform/base/version.hpp"

namespace krx::e2e {
namespace {

// The report's sentences as one text, each one whole again however it was wrapped.
std::string ReportText(const PtyProgram& p) {
    // Rows 4 to 23 are read, so the title on row 2 and the key prompt on row 25 stay out of the
    // text. The result holds one line per sentence.
    std::string text;
    for (int row = 4; row <= 23; ++row) {
        std::string line = p.Row(row);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased and then skipped.
        line.erase(line.find_last_not_of(' ') + 1);
        if (line.empty()) continue;
        // "- " starts a new sentence; any other row continues the one before, its indent cut and
        // one space put in. Rows "- LPT1 is" and "  gone" become "LPT1 is gone". The sentence
        // comes out as it was only where the wrap fell at a space.
        if (line.rfind("- ", 0) == 0)
            text += (text.empty() ? "" : "\n") + line.substr(2);
        else
            text += " " + line.substr(line.find_first_not_of(' '));
    }
    return text;
}

// Each case starts the program in an office folder of its own and follows one of three paths: no
// report at all, a report before the intro, or a report between the intro and the menu.
TEST(StartupReport, WhatACallWouldTripOverIsNamedAtStartUp) {
    struct Case {
        const char* name;
        std::string conf;               // lines added to krx.conf; @ is the office folder
        // A plain function pointer, so the lambdas can capture nothing and reach the folder only
        // through their argument; nullptr where krx.conf alone makes the case.
        void (*setup)(const WorkDir&);  // more of the office folder
        // Looked for as a part of the report, so it may stop early, as the TLSCERT case does at
        // its colon.
        std::string sentence;           // "" when nothing is reported
        bool after_intro = false;       // found as DEFAULT.DAT is read, once the intro is passed
    } cases[] = {
        {"an office with nothing to report", "", nullptr, ""},
        {"a serial server on the network", "COM1 = tcp:10.0.0.5:2000\n", nullptr,
         "COM1 is tcp:10.0.0.5:2000: the log-in and requests cross the network unencrypted; use tls: where "
         "the "
         "gateway offers it"},
        {"a serial server on this machine", "COM1 = tcp:127.0.0.1:2000\n", nullptr, ""},
        {"a CA file that is not there", "TLSCA = @/bureau-ca.pem\n", nullptr,
         "The TLSCA setting names @/bureau-ca.pem, which cannot be read (No such file or directory); a tls: "
         "port "
         "will not open"},
        {"a client certificate that is no certificate", "TLSCERT = @/notes.txt\n",
         [](const WorkDir& w) { w.Write("notes.txt", "the office's notes\n"); },
         "The TLS settings cannot be used: certificate @/notes.txt cannot be used:"},
        {"an office folder where KRX.LCK cannot be made", "",
         [](const WorkDir& w) { std::filesystem::create_symlink(w.Path("elsewhere"), w.Path("KRX.LCK")); },
         "KRX.LCK cannot be made in @ (Too many levels of symbolic links); a second copy of the system "
         "started "
         "there would not be kept out"},
        {"requests saved aside when the system was last ended", "",
         [](const WorkDir& w) { w.Write("CLIENT.DAT.save", "SMITH\r\n"); },
         "CLIENT.DAT.save keeps what was keyed when the system was ended from outside and did not go into "
         "CLIENT.DAT; key it again from there, then remove the file"},
        {"a printer file in a folder that is not there", "LPT1 = @/gone/LPT1.TXT\n", nullptr,
         "LPT1 is @/gone/LPT1.TXT: its folder @/gone does not exist, so nothing can be printed on LPT1"},
        {"a printer file in a folder that is there", "LPT1 = @/printed/LPT1.TXT\n",
         [](const WorkDir& w) { std::filesystem::create_directory(w.Path("printed")); }, ""},
        {"a printer device that is not attached", "LPT2 = /dev/krx-no-such-printer\n", nullptr,
         "LPT2 is /dev/krx-no-such-printer: there is no such device, so nothing can be printed on LPT2 until "
         "there is"},
        {"a drive letter whose folder is not there", "B = @/drive-z\n", nullptr,
         "The B setting names @/drive-z, which does not exist; the request files cannot be read or saved on "
         "drive B"},
        {"a permissible purpose asked for with no ledger", "PURPOSE = ask\nLEDGER =\n", nullptr,
         "PURPOSE = ask, but LEDGER is empty: the permissible purpose asked for on the access form is "
         "recorded nowhere"},
        {"a permissible purpose asked for with the ledger", "PURPOSE = ask\n", nullptr, ""},
        {"a stored dial type the defaults editor would not take", "",
         [](const WorkDir& w) {
             // Twelve values, one to a line; the ninth is the "X" the report must name.
             w.WriteLines("DEFAULT.DAT",
                          {"1234567", "555-0100", "P", "1", "1", "Y", "1200", "30", "X", "3", "2", ""});
         },
         "DEFAULT.DAT line 9 (dial type) is \"X\"; the defaults editor takes P or T, and a call that needs "
         "it will not start",
         true},
        {"a data drive without its folder", "",
         [](const WorkDir& w) {
             // The dial type is a valid "T" again and the twelfth value is "C", so the data drive
             // is what this case changes.
             w.WriteLines("DEFAULT.DAT",
                          {"1234567", "555-0100", "P", "1", "1", "Y", "1200", "30", "T", "3", "2", "C"});
         },
         "DEFAULT.DAT line 12 (data drive) is C, but there is no folder C in the office folder and no C "
         "setting names another; the request files cannot be read or saved on drive C",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkDir work;
        work.WriteDemoSetup();
        // Puts the folder's path for every @, as a sentence can hold several: the LPT1 one names
        // both the file and its folder. Settings and expected sentence both go through it, so they
        // name the same path.
        auto here = [&](std::string text) {
            for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1))
                text.replace(at, 1, work.path());
            return text;
        };
        work.Write("krx.conf", *work.Read("krx.conf") + here(c.conf));
        // After WriteDemoSetup, so that a case's own DEFAULT.DAT is the one that stands, and
        // before the launch, since the program looks at the folder as it starts.
        if (c.setup) c.setup(work);
        // Declared after work and so destroyed before it: the folder outlasts the terminal session
        // that uses it.
        PtyProgram p(Launch(KrxProgram(0)).Args({"CREDIT"}).In(work.path()));
        // Looked for twice, at the intro and at the menu, because a report on DEFAULT.DAT would
        // only come once the intro is passed.
        if (c.sentence.empty()) {
            ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
            EXPECT_EQ(p.Dump().find("Found at start-up"), std::string::npos);
            p.Type(" ");
            ASSERT_TRUE(p.WaitForText(1, 72, "SCREEN 0")) << p.Dump();
            EXPECT_EQ(p.Dump().find("Found at start-up"), std::string::npos);
            continue;
        }
        if (c.after_intro) {
            ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
            p.Type(" ");
        }
        // Title and prompt must both be up before the rows are read. A failed ASSERT here ends the
        // whole test, so later cases do not run.
        ASSERT_TRUE(p.WaitForText(2, 1, "Found at start-up")) << p.Dump();
        ASSERT_TRUE(p.WaitForText(25, 29, "Press any key to go on")) << p.Dump();
        std::string report = ReportText(p);
        EXPECT_NE(report.find(here(c.sentence)), std::string::npos) << report;
        p.Type(" ");
        // The key leads on to whatever the report held up: the menu if the intro was already
        // passed, otherwise the intro.
        if (c.after_intro)
            EXPECT_TRUE(p.WaitForText(1, 72, "SCREEN 0")) << p.Dump();
        else
            EXPECT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
    }
}

}  // namespace
}  // namespace krx::e2e
