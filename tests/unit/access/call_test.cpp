// KRX4 as the system runs it: the start-up, the access form, the call against the simulated modem
// and bureau up to the hang-up, the return to the main menu, and the security code kept out of sight
// throughout.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "commons/defaults_file.hpp"
#include "tests/unit/access/call_fixture.hpp"

namespace krx::test {
namespace {

// Each test sets up the state, the simulator and the keys with their times first, then lets one
// run play to its end on the virtual clock. What happened is read afterwards from the simulator's
// transcript, the printed lines, the trace and the screen frames taken at each sleep. Keys or
// settings added after the run would have no effect on it. EverythingVisible joins those records
// with the files of the run's folder, so that one search shows whether the typed security code
// leaked anywhere. DemoCall does the same with the simulator and defaults of the demo folder in
// place of the fixture's own.
class WholeCall : public CallTest {
  protected:
    // Every file the run left in its folder, and every screen it showed, as one text. The ledger's
    // key and its keyed hashes are random hex and bytes, which hold any four digits now and then:
    // they are left out (the ledger's own tests use a code that cannot be hex).
    std::string EverythingVisible() const {
        // Only an unbroken run of 64 lower-case hex digits is blanked, so a code written beside a
        // hash or in a shorter number is still found.
        static const std::regex kHash("[0-9a-f]{64}");
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(h.dir)) {
            // The key file is skipped by its name alone; a second file with random bytes would
            // need its own exception here, or the search could hit by chance.
            if (!entry.is_regular_file() || entry.path().filename() == "LEDGER.KEY") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            all += std::regex_replace(text.str(), kHash, "<hash>");
        }
        for (const auto& [time, screen] : h.frames) all += screen.Dump();
        for (const auto& line : h.G.TRACE) all += line + "\n";
        for (const auto& [port, lines] : h.printers.lines)
            for (const auto& l : lines) all += l + "\n";
        // The transcript belongs to the search because the log-in line carries the code; it is
        // expected there as asterisks.
        return all + sim.transcript().Render();
    }
};

// A run with one consumer and no trouble, checked from end to end; the other tests vary one
// condition of it.
TEST_F(WholeCall, WholeCallFromTheAccessFormToTheMenu) {
    PostClients({Consumer("SMITH", "JOHN")});
    TypeForm();
    RunResult r = Call();
    // KRX0 right after KRX4 is the return to the main menu; a program started in between would
    // fail the comparison too.
    EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX4, ProgramId::KRX0}));

    std::vector<std::string> sent;
    for (const auto& c : sim.transcript().Of(sim::Flow::ToModem)) sent.push_back(c.bytes);
    // The whole list is compared, so an extra, missing or reordered write fails. The consumer has
    // no former address, and no empty line goes out in its place: CA- is followed directly by ES-.
    // The first CTRL-S follows the log-in, the second ends the inquiry, and CTRL-D opens the
    // hang-up, whose plus signs are four separate writes.
    std::vector<std::string> expected = {"AT Z\r",
                                         "AT S1?\r",
                                         "AT H\r",
                                         "AT DT 5551212\r",
                                         "\r",
                                         "\r",
                                         "1234567-****,AB,1.\r",
                                         "\x13",
                                         "NM-SMITH,JOHN.\r",
                                         "CA-12,MAIN ST,APT 4,SPRINGFIELD,IL,62701.\r",
                                         "ES-ACME CORP,CLERK.\r",
                                         "ID-SSS-123-45-6789,BDS-01/02/60.\r",
                                         "\x13",
                                         "\x04\r",
                                         "+",
                                         "+",
                                         "+",
                                         "+",
                                         "AT H\r",
                                         "AT H0\r"};
    EXPECT_EQ(sent, expected);
    // The asterisks in the transcript cannot tell whether the right code was sent; the bureau's
    // acceptance does.
    EXPECT_EQ(sim.bureau().logins_accepted(), 1);
    EXPECT_EQ(sim.openings(), 1);
    EXPECT_TRUE(PortClosedBeforeTheEnd());
    // A line with a single blank is printed before anything else, so the request starts at index
    // 1. Using at() makes a missing line throw instead of reading past the end.
    EXPECT_EQ(Printed().at(0), " ");
    EXPECT_EQ(Printed().at(1), "NM-SMITH,JOHN.");
    EXPECT_TRUE(Traced("STATUS=Opening Communications Port 1 at 1200 Baud"));
    EXPECT_TRUE(Traced("STATUS=Terminating Connection"));
    EXPECT_EQ(h.G.TRACE[1], "STATUS=Initializing printer");

    // The form showed the code as asterisks, the legend under it.
    bool masked = false, legend = false;
    // The two flags are gathered over all frames and may come from different ones, but the prompt
    // and its asterisks must share a row.
    for (const auto& [time, screen] : h.frames) {
        for (int n = 1; n <= 24; ++n) {
            std::string row = screen.RowText(n);
            masked |=
                row.find("Security Code") != std::string::npos && row.find(":****") != std::string::npos;
        }
        // Column 3 is the Q of QUIT and column 72 the F of F10: the label is in reverse, the key
        // name in normal video.
        legend |= screen.Text(24, 1, 7) == "F9QUIT " && screen.Text(24, 72, 7) == "F10MENU" &&
                  screen.At(24, 3).attr == kReverse && screen.At(24, 72).attr == kNormal;
    }
    EXPECT_TRUE(masked);
    EXPECT_TRUE(legend);
    EXPECT_EQ(EverythingVisible().find("4321"), std::string::npos);
}

// The demo setup: its simulated bureau takes the member number of its DEFAULT.DAT with the security
// code the README gives.
sim::Config DemoBureau() {
    // The demo's own configuration is read from the source tree, so a change there that breaks the
    // demo shows up here. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value. ParseOptionText fills the configuration and returns an empty text on
    // success.
    Settings demo;
    demo.LoadFile(KRX_SOURCE_DIR "/demo/krx.conf");
    sim::Config c;
    EXPECT_EQ(sim::ParseOptionText(demo.Get("SIM"), c), "");
    EXPECT_EQ(demo.Get("COM1"), "sim");
    return c;
}

class DemoCall : public CallTest {
  protected:
    // The configuration has to reach the base constructor, so DemoBureau runs before any test body
    // does.
    DemoCall() : CallTest(DemoBureau()) {}
};

TEST_F(DemoCall, AcceptsTheDocumentedSecurityCode) {
    std::ifstream in(KRX_SOURCE_DIR "/demo/DEFAULT.DAT", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    h.WriteFile("DEFAULT.DAT", text.str());
    // The reset drops the fixture's defaults, so the member number and the rest can come only from
    // the file. It also clears STARTED and ACCESS, which is why both are set again afterwards.
    h.G = SharedState{};
    h.G.STARTED = kYes;
    ASSERT_TRUE(LoadDefaults(h.G, h.files));
    PostClients({Consumer("SMITH", "JOHN")});
    h.G.ACCESS = "CREDIT";
    TypeForm();
    Call();
    EXPECT_EQ(sim.bureau().logins_accepted(), 1);
    EXPECT_EQ(sim.bureau().requests().size(), 1u);
    EXPECT_EQ(Printed().at(1), "NM-SMITH,JOHN.");
}

TEST_F(WholeCall, ManualDiallingWaitsForTheOperatorThenLogsIn) {
    h.G.AUTODIAL = "y";  // only "Y" dials
    // Nothing dials in this mode, so the line has to be connected already when the port opens.
    sim.config().online_at_open = true;
    PostClients({Consumer("SMITH", "JOHN")});
    TypeForm();
    h.keys.At(20).Type(" ");
    Call();
    std::string sent = sim.transcript().Sent();
    EXPECT_EQ(sent.substr(0, 2), "\r\r");  // no modem command before the log-in
    // With no modem command ahead of it, the first carriage return is the start of the log-in, and
    // it goes out at the moment of the key press at 20 seconds.
    EXPECT_NEAR(SentAt("\r"), 20, 1e-9);
    EXPECT_TRUE(Traced("STATUS=Waiting for carrier; press any key when ready"));
    EXPECT_EQ(sim.bureau().logins_accepted(), 1);
    EXPECT_EQ(sim.bureau().requests().size(), 1u);
    // The report ends with an empty line, so its last text is the second line from the end.
    EXPECT_EQ(Printed().at(Printed().size() - 2), "END OF REPORT");
    EXPECT_TRUE(PortClosedBeforeTheEnd());
}

TEST_F(WholeCall, UnexpectedAccessKindNeverTouchesThePort) {
    // The kind is compared with regard to case: lower-case "credit" is refused before the port is
    // opened, yet the menu still follows.
    h.G.ACCESS = "credit";
    RunResult r = Call();
    EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX4, ProgramId::KRX0}));
    EXPECT_TRUE(Shown("FATAL ERROR: G.ACCESS$=credit WHICH IS NOT EXPECTED"));
    EXPECT_EQ(sim.openings(), 0);
}

TEST_F(WholeCall, FramesByAccessKind) {
    struct Case {
        std::string access, mode, title, screen;
    };
    // The same title appears under two screen numbers, because SOCSEC is numbered by the mode as
    // well as by the access kind.
    for (const Case& c : {Case{"SOCSEC", "DTEC", "* Access Social Security Report *", "SCREEN  2"},
                          Case{"SOCSEC", "CREDIT", "* Access Social Security Report *", "SCREEN  6"},
                          Case{"KSR", "CREDIT", "* Direct Terminal Access (KSR) *", "SCREEN  8"}}) {
        h.G.ACCESS = c.access;
        h.G.MODE = c.mode;
        h.G.SOCSEC[1] = "123-45-6789";
        h.G.SOCSECLOADED = kYes;
        // The cases share one harness: without clearing, front() would be a frame of the first
        // case, and the key has to be timed from the clock's present value because it runs on.
        h.frames.clear();
        h.keys.At(h.clock.Now() + 1).Press(key::F(10));  // leave from the access form
        EXPECT_EQ(Run([](AccessProgram& a) { a.Run(); }), ProgramId::KRX0);
        ASSERT_FALSE(h.frames.empty());
        const Screen& form = h.frames.front().second;
        EXPECT_NE(form.RowText(3).find(c.title), std::string::npos) << form.Dump();
        // The screen number ends in column 80: "SCREEN  2" has 9 characters and so starts at 81 -
        // 9 = 72.
        EXPECT_EQ(form.Text(1, 81 - static_cast<int>(c.screen.size()), static_cast<int>(c.screen.size())),
                  c.screen);
    }
    EXPECT_EQ(sim.openings(), 0);
}

TEST_F(WholeCall, StandAloneStartAsksForDebugAndAccess) {
    // With an empty state there is no access kind from a menu, so the program has to ask for it
    // and load the defaults and the consumer file itself.
    h.G = SharedState{};
    h.G.STARTED = kYes;
    h.WriteFile("DEFAULT.DAT",
                DefaultsFile({"1234567", "5551212", "1", "1", "1", "Y", "1200", "10", "T", "3", "1", ""}));
    ClientRecord consumer = Consumer("SMITH", "JOHN");
    std::string client;
    // The file holds one field per line in field order, empty ones included, so that later fields
    // keep their places.
    for (int f = 1; f <= kClientFields; ++f) client += consumer[f] + "\r\n";
    h.WriteFile("CLIENT.DAT", client);
    h.keys.Type("y\r").Type("CREDIT\r");
    TypeForm();
    Call();
    EXPECT_TRUE(h.G.DEBUG);
    EXPECT_EQ(h.G.ACCESS, "CREDIT");
    EXPECT_EQ(h.G.CLIENTFILE, "CLIENT.DAT");
    EXPECT_EQ(h.G.DECODEFILE, "DECODE.DAT");
    EXPECT_EQ(h.G.SOCSECFILE, "SOCSEC.DAT");
    EXPECT_EQ(sim.bureau().logins_accepted(), 1);
    EXPECT_TRUE(h.G.CLIENTLOADED);
    EXPECT_EQ(sim.bureau().requests().size(), 1u);
    // Debugging is on in this run, so the search also covers whatever that adds to the trace and
    // the files.
    EXPECT_EQ(EverythingVisible().find("4321"), std::string::npos);
}

TEST_F(WholeCall, StandAloneWithoutDefaultsSaysSoAndReturns) {
    h.G = SharedState{};
    h.G.STARTED = kYes;
    // The key at 5 seconds answers the message; no access form is filled in, since the run ends
    // before it.
    h.keys.Type("\r").Type("CREDIT\r").At(5).Type("x");
    RunResult r = Call();
    EXPECT_TRUE(h.G.DEBUG);  // an empty answer counts as yes
    EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX4, ProgramId::KRX0}));
    bool said = false;
    // All three lines must stand in the same frame, at their exact columns.
    for (const auto& [time, screen] : h.frames)
        said |= screen.Text(12, 20, 44) == "No communications defaults have been loaded." &&
                screen.Text(13, 20, 36) == "      Please create or load defaults" &&
                screen.Text(14, 20, 31) == "          (Any key to continue)";
    EXPECT_TRUE(said);
    EXPECT_EQ(sim.openings(), 0);
}

}  // namespace
}  // namespace krx::test
