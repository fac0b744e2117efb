// KRX4 as the system runs it: the access form, the call against the simulated modem and bureau up
// to the hang-up, the return to the main menu, and the security code kept out of sight throughout.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/unit/access/line_fixture.hpp"

namespace krx::test {
namespace {

class CallTest : public LineTest {
protected:
    CallTest() {
        h.G.STARTED = kYes;  // the menu goes straight to its screen afterwards
    }
    // The operator's answers on the access form: the security code and the initials.
    void TypeForm(double at = 1) { h.keys.At(at).Type("4321\r").At(at + 1).Type("AB\r"); }
    RunResult Call() { return h.Run(ProgramId::KRX4); }

    // Every file the run left in its folder, and every screen it showed, as one text.
    std::string EverythingVisible() const {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(h.dir)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            all += text.str();
        }
        for (const auto& [time, screen] : h.frames) all += screen.Dump();
        for (const auto& line : h.G.TRACE) all += line + "\n";
        for (const auto& [port, lines] : h.printers.lines)
            for (const auto& l : lines) all += l + "\n";
        return all + sim.transcript().Render();
    }
};

TEST_F(CallTest, WholeCallFromTheAccessFormToTheMenu) {
    TypeForm();
    RunResult r = Call();
    EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX4, ProgramId::KRX0}));

    std::vector<std::string> sent;
    for (const auto& c : sim.transcript().Of(sim::Flow::ToModem)) sent.push_back(c.bytes);
    std::vector<std::string> expected = {"AT Z\r", "AT S1?\r", "AT H\r", "AT DT 5551212\r", "\r", "\r",
                                         "1234567-****,AB,1.\r", "\x13", "\x04\r", "+", "+", "+", "+",
                                         "AT H\r", "AT H0\r"};
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(sim.bureau().logins_accepted(), 1);
    EXPECT_EQ(sim.openings(), 1);
    EXPECT_FALSE(sim.is_open());
    EXPECT_EQ(h.printers.lines[1], std::vector<std::string>{" "});
    EXPECT_TRUE(Traced("STATUS=Opening Communications Port 1 at 1200 Baud"));
    EXPECT_TRUE(Traced("STATUS=Terminating Connection"));
    EXPECT_EQ(h.G.TRACE[1], "STATUS=Initializing printer");

    // The form showed the code as asterisks, the legend under it.
    bool masked = false, legend = false;
    for (const auto& [time, screen] : h.frames) {
        for (int n = 1; n <= 24; ++n) {
            std::string row = screen.RowText(n);
            masked |= row.find("Security Code") != std::string::npos && row.find(":****") != std::string::npos;
        }
        legend |= screen.Text(24, 1, 7) == "F9QUIT " && screen.Text(24, 72, 7) == "F10MENU" &&
                  screen.At(24, 3).attr == kReverse && screen.At(24, 72).attr == kNormal;
    }
    EXPECT_TRUE(masked);
    EXPECT_TRUE(legend);
    EXPECT_EQ(EverythingVisible().find("4321"), std::string::npos);
}

TEST_F(CallTest, ManualDiallingWaitsForTheOperatorThenLogsIn) {
    h.G.AUTODIAL = "y";  // only "Y" dials
    sim.config().online_at_open = true;
    TypeForm();
    h.keys.At(20).Type(" ");
    Call();
    std::string sent = sim.transcript().Sent();
    EXPECT_EQ(sent.substr(0, 2), "\r\r");  // no modem command before the log-in
    EXPECT_TRUE(Traced("STATUS=Waiting for carrier; press any key when ready"));
    EXPECT_EQ(sim.bureau().logins_accepted(), 1);
}

TEST_F(CallTest, UnexpectedAccessKindNeverTouchesThePort) {
    h.G.ACCESS = "credit";
    RunResult r = Call();
    EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX4, ProgramId::KRX0}));
    EXPECT_TRUE(Shown("FATAL ERROR: G.ACCESS$=credit WHICH IS NOT EXPECTED"));
    EXPECT_EQ(sim.openings(), 0);
}

TEST_F(CallTest, FramesByAccessKind) {
    struct Case {
        std::string access, mode, title, screen;
    };
    for (const Case& c : {Case{"SOCSEC", "DTEC", "* Access Social Security Report *", "SCREEN  2"},
                          Case{"SOCSEC", "CREDIT", "* Access Social Security Report *", "SCREEN  6"},
                          Case{"KSR", "CREDIT", "* Direct Terminal Access (KSR) *", "SCREEN  8"}}) {
        h.G.ACCESS = c.access;
        h.G.MODE = c.mode;
        h.frames.clear();
        h.keys.At(h.clock.Now() + 1).Press(key::F(10));  // leave from the access form
        EXPECT_EQ(Run([](AccessProgram& a) { a.Run(); }), ProgramId::KRX0);
        ASSERT_FALSE(h.frames.empty());
        const Screen& form = h.frames.front().second;
        EXPECT_NE(form.RowText(3).find(c.title), std::string::npos) << form.Dump();
        EXPECT_EQ(form.Text(1, 81 - static_cast<int>(c.screen.size()), static_cast<int>(c.screen.size())), c.screen);
    }
    EXPECT_EQ(sim.openings(), 0);
}

TEST_F(CallTest, StandAloneStartAsksForDebugAndAccess) {
    h.G = SharedState{};
    h.G.STARTED = kYes;
    h.WriteFile("DEFAULT.DAT", DefaultsFile({"1234567", "5551212", "1", "1", "1", "Y", "1200", "10", "T", "3", "1", ""}));
    h.keys.Type("y\r").Type("CREDIT\r");
    TypeForm();
    Call();
    EXPECT_TRUE(h.G.DEBUG);
    EXPECT_EQ(h.G.ACCESS, "CREDIT");
    EXPECT_EQ(h.G.CLIENTFILE, "CLIENT.DAT");
    EXPECT_EQ(h.G.DECODEFILE, "DECODE.DAT");
    EXPECT_EQ(h.G.SOCSECFILE, "SOCSEC.DAT");
    EXPECT_EQ(sim.bureau().logins_accepted(), 1);
    EXPECT_EQ(EverythingVisible().find("4321"), std::string::npos);
}

TEST_F(CallTest, StandAloneWithoutDefaultsSaysSoAndReturns) {
    h.G = SharedState{};
    h.G.STARTED = kYes;
    h.keys.Type("\r").Type("CREDIT\r").At(5).Type("x");
    RunResult r = Call();
    EXPECT_TRUE(h.G.DEBUG);  // an empty answer counts as yes
    EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX4, ProgramId::KRX0}));
    bool said = false;
    for (const auto& [time, screen] : h.frames)
        said |= screen.Text(12, 20, 44) == "No communications defaults have been loaded." &&
                screen.Text(13, 20, 36) == "      Please create or load defaults" &&
                screen.Text(14, 20, 31) == "          (Any key to continue)";
    EXPECT_TRUE(said);
    EXPECT_EQ(sim.openings(), 0);
}

}  // namespace
}  // namespace krx::test
