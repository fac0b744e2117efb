// Every way a call ends: its message, whether the hang-up sequence goes out, and the port closed
// (DTR down, so the modem drops the line) before the program says goodbye.
#include "tests/unit/access/call_fixture.hpp"

namespace krx::test {
namespace {

// One test body runs every ending; a case supplies only the access kind, a function that brings
// the trouble about, and the outcome. The function is called after the usual preparation and
// before the run, so it can add keys, spoil the line or make the printer fail. Endings differ in
// whether the CTRL-D sequence is sent and whether the menu follows, but the port must be closed in
// all of them.
struct Ending {
    const char* name;
    std::string access;
    void (*setup)(CallTest&, sim::Simulator&, Headless&);
    std::string message;  // "" for none
    bool hangs_up;        // the CTRL-D of the hang-up went out
    bool system_ends;     // F9: no menu afterwards
};
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class Endings : public CallTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(Endings, CloseThePort) {
    const Ending& e = GetParam();
    h.G.ACCESS = e.access;
    PostClients({Consumer("SMITH", "JOHN")});
    TypeForm();
    // The terminal form asks two further questions, answered here with their defaults at 3 and 4
    // seconds, after the code and the initials.
    if (e.access == "KSR") h.keys.At(3).Type("\r").At(4).Type("\r");  // log in by itself, no auto CTRL-S
    e.setup(*this, sim, h);
    RunResult r = Call();
    EXPECT_EQ(r.ended, e.system_ends);
    if (!e.system_ends) {
        EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX4, ProgramId::KRX0}));
    }
    if (!e.message.empty()) {
        EXPECT_TRUE(Shown(e.message)) << e.message;
    }
    // SentAt gives -1 for bytes never written, so the comparison turns into a plain yes or no.
    EXPECT_EQ(SentAt("\x04\r") >= 0, e.hangs_up);
    // The accepted log-in shows that the call ended after it was established, not on the way
    // there.
    EXPECT_EQ(sim.bureau().logins_accepted(), 1);
    // The stricter check needs the goodbye text on the screen, so when F9 ends the system only the
    // closed port is checked.
    if (e.system_ends) {
        EXPECT_FALSE(sim.is_open());
    } else {
        EXPECT_TRUE(PortClosedBeforeTheEnd());
    }
}

// The limit 1 + 4 + 3 counts printed lines: the blank one, the four request lines and three of the
// reply, so the printer fails inside the report. Printer failures send no CTRL-D, while a lost
// carrier still does.
INSTANTIATE_TEST_SUITE_P(
    Calls, Endings,
    ::testing::Values(
        Ending{"WorkDone", "CREDIT", [](CallTest&, sim::Simulator&, Headless&) {}, "", true, false},
        Ending{"CarrierLostMidReply", "CREDIT",
               [](CallTest&, sim::Simulator& s, Headless&) { s.config().drop_in_reply = 100; },
               "Connection has been lost", true, false},
        Ending{"PrinterFailsMidReply", "CREDIT",
               [](CallTest&, sim::Simulator&, Headless& hl) { hl.printers.fail_after[1] = 1 + 4 + 3; },
               "Connection was lost unexpectedly; error # 25", false, false},
        // The reply comes in one burst, so the printer holds several of its lines when it fails.
        Ending{"PrinterFailsInTheMiddleOfAHeldBlock", "CREDIT",
               [](CallTest&, sim::Simulator& s, Headless& hl) {
                   s.config().char_time = 0;
                   hl.printers.buffered[1] = true;
                   hl.printers.fail_after[1] = 1 + 4 + 3;
               },
               "Connection was lost unexpectedly; error # 25", false, false},
        Ending{"F10WhileAReplyIsAwaited", "CREDIT",
               [](CallTest&, sim::Simulator& s, Headless& hl) {
                   // Without its end mark the reply is never complete, so the program is still
                   // waiting when the key comes at 500 seconds.
                   s.config().reply_end_mark = false;
                   hl.keys.At(500).Press(key::F(10));
               },
               "", true, false},
        Ending{"F9WhileAReplyIsAwaited", "CREDIT",
               [](CallTest&, sim::Simulator& s, Headless& hl) {
                   s.config().reply_end_mark = false;
                   hl.keys.At(500).Press(key::F(9));
               },
               "", true, true},
        Ending{"TerminalPrinterFails", "KSR",
               [](CallTest&, sim::Simulator&, Headless& hl) {
                   hl.printers.fail_after[1] = 1;
                   hl.keys.At(100).Type("HELLO\x13");
               },
               "KSR Connection Has Been Lost", false, false},
        Ending{"TerminalPrinterFailsWithTheTypedPassageHeld", "KSR",
               [](CallTest&, sim::Simulator&, Headless& hl) {
                   hl.printers.buffered[1] = true;
                   hl.printers.fail_after[1] = 1;
                   // The carriage return splits the typed text into two lines, so more than the
                   // one line allowed is waiting when the block is printed.
                   hl.keys.At(100).Type("HELLO\rWORLD\x13");
               },
               "KSR Connection Has Been Lost", false, false},
        Ending{"TerminalF10", "KSR",
               [](CallTest&, sim::Simulator&, Headless& hl) { hl.keys.At(100).Press(key::F(10)); }, "", true,
               false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace krx::test
