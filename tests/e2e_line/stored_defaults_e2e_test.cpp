// krx4 on its own with a DEFAULT.DAT edited by hand: a value the defaults editor cannot hold stops
// the call before the port opens, with a message naming the setting and the value, and nothing
// goes on the line (the built-in simulator's log never sees the port opened).
#include <gtest/gtest.h>

#include "drive/pty_program.hpp"
#include "drive/work_dir.hpp"
#include "platform/base/version.hpp"

namespace krx::e2e {
namespace {

struct Case {
    const char* name;
    size_t line;
    std::string value;
    std::string message;
    bool on_the_form;  // the form comes back on the field, else the call ends before the form
};

TEST(StoredDefaultsE2e, AValueTheEditorCannotHoldStopsTheCallWithNothingOnTheLine) {
    const Case cases[] = {
        {"member number", 1, "12345678901",
         "Member number in DEFAULT.DAT: 11 characters (12345678901); the editor holds 10", true},
        {"time-out", 8, "100", "Time-out in DEFAULT.DAT: 3 characters (100); the editor holds 2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkDir work;
        std::vector<std::string> lines = {"1234567", "5551212", "1", "1", "1", "Y",
                                          "1200",    "10",      "T", "2", "1", ""};
        lines[c.line - 1] = c.value;
        work.WriteLines("DEFAULT.DAT", lines);
        work.WriteLines("SOCSEC.DAT",
                        {"123-45-6789", "", "", "", "", "", "", "", "", "", "", "", "", "", ""});
        work.Write("krx.conf", "SCREENS = " + SourceDir() + "/screens\nCOM1 = sim\nLOCKDIR = " + work.path() +
                                   "\nSIM = --log " + work.Path("line.log") + "\n");
        PtyProgram krx4(Launch(KrxProgram(4)).In(work.path()));
        ASSERT_TRUE(krx4.WaitForTextAnywhere("DEBUG (Y/N):")) << krx4.Dump();
        krx4.Type("N\r");
        // Reading the file already took the value as empty, and said so.
        ASSERT_TRUE(krx4.WaitForTextAnywhere("Found at start-up")) << krx4.Dump();
        krx4.Type(" ");
        ASSERT_TRUE(krx4.WaitForTextAnywhere("ACCESS:")) << krx4.Dump();
        krx4.Type("SOCSEC\r");
        if (c.on_the_form) {
            ASSERT_TRUE(krx4.WaitForTextAnywhere("Security Code")) << krx4.Dump();
            krx4.Type("4321");
            ASSERT_TRUE(krx4.WaitForTextAnywhere(":****")) << krx4.Dump();
            krx4.Type("\rAB\r");
        }
        ASSERT_TRUE(krx4.WaitForTextAnywhere(c.message)) << krx4.Dump();
        if (c.on_the_form) {
            ASSERT_TRUE(krx4.WaitFor([&] { return krx4.Cursor().visible; })) << krx4.Dump();
            krx4.F(10);
        }
        ASSERT_TRUE(krx4.WaitForText(5, 42, kVersion)) << krx4.Dump();  // the menu's intro
        EXPECT_FALSE(work.Read("line.log").value_or("").find("port opened") != std::string::npos)
            << *work.Read("line.log");
    }
}

}  // namespace
}  // namespace krx::e2e
