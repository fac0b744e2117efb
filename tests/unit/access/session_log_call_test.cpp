// The session log of whole calls as an installer reads it: the file after a call on the virtual
// clock (timestamps, directions, the security code masked) and its mode, the note with which each
// way out of a call ends it, and a log that cannot be written, reported once while the call goes on.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "tests/unit/access/call_fixture.hpp"

namespace krx::test {
namespace {

// Runs whole calls against the simulated bureau with the session log switched on, then reads the
// log file back and compares its text. The fixture chooses access by social security number with
// one number already loaded. A test queues its keys and changes settings or the simulator before
// Call(), which runs the call to its end on the virtual clock. A log line is a timestamp, a kind
// padded to eight characters, and the text. Masking belongs to the log, so the tests also look at
// the printer and the trace, which keep the social security number whole.
class LoggedCall : public CallTest {
  protected:
    explicit LoggedCall(sim::Config config = OfficeBureau()) : CallTest(std::move(config)) {
        h.settings.Set("LOG", "session.log");
        h.G.ACCESS = "SOCSEC";
        h.G.SOCSEC[1] = "123-45-6789";
        h.G.SOCSECLOADED = kYes;
    }
    // A missing file turns into a text of its own, so a failed comparison prints "(no log)"
    // instead of stopping on an empty optional.
    std::string Log() const { return h.ReadFile("session.log").value_or("(no log)"); }
    // The log's lines without their timestamps.
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        // The timestamp has 29 characters and one blank follows, so an event starts at its kind,
        // as in "note     status: Receiving". A line shorter than 30 characters would make substr
        // throw.
        for (const std::string& line : SplitLines(Log())) out.push_back(line.substr(30));
        return out;
    }
};

TEST_F(LoggedCall, AWholeDtecCallLineByLine) {
    TypeForm();
    Call();
    // The whole file is compared, so a new event, another wording or a changed delay shows up
    // here, and a changed delay also moves the times after it. Received lines carry the time at
    // which the program took them in: the answer to the AT Z sent at 02.000 is logged at 12.500,
    // after all three modem commands have gone out. The hang-up shows its own waits: the plus
    // signs are 1.4 seconds apart, AT H follows 3 seconds after the last, and AT H0 2 seconds
    // after that.
    EXPECT_EQ(Log(),
              "2026-01-05T09:00:02.000+00:00 note     call started: COM1 = sim, access SOCSEC\n"
              "2026-01-05T09:00:02.000+00:00 note     status: Initializing printer\n"
              "2026-01-05T09:00:02.000+00:00 note     status: Opening Communications Port 1 at 1200 Baud\n"
              "2026-01-05T09:00:02.000+00:00 note     status: Initializing Modem\n"
              "2026-01-05T09:00:02.000+00:00 sent     AT Z{C/R}\n"
              "2026-01-05T09:00:05.500+00:00 sent     AT S1?{C/R}\n"
              "2026-01-05T09:00:09.000+00:00 sent     AT H{C/R}\n"
              "2026-01-05T09:00:12.500+00:00 received AT Z\n"
              "2026-01-05T09:00:12.500+00:00 received OK\n"
              "2026-01-05T09:00:12.500+00:00 received AT S1?\n"
              "2026-01-05T09:00:12.500+00:00 received 000\n"
              "2026-01-05T09:00:12.500+00:00 received OK\n"
              "2026-01-05T09:00:12.500+00:00 received AT H\n"
              "2026-01-05T09:00:12.500+00:00 received OK\n"
              "2026-01-05T09:00:12.500+00:00 note     status: Dialing Credit Bureau\n"
              "2026-01-05T09:00:12.500+00:00 sent     AT DT 5551212{C/R}\n"
              "2026-01-05T09:00:13.000+00:00 received AT DT 5551212\n"
              "2026-01-05T09:00:20.636+00:00 received CONNECT\n"
              "2026-01-05T09:00:20.684+00:00 note     status: Waiting for Login Prompt\n"
              "2026-01-05T09:00:20.684+00:00 sent     {C/R}\n"
              "2026-01-05T09:00:21.684+00:00 sent     {C/R}\n"
              "2026-01-05T09:00:22.684+00:00 received  1200\n"
              "2026-01-05T09:00:22.684+00:00 received CREDIT BUREAU ON-LINE SERVICES\n"
              "2026-01-05T09:00:22.684+00:00 received PLEASE SIGN-ON\n"
              "2026-01-05T09:00:22.684+00:00 received PLEASE RETRY\n"
              "2026-01-05T09:00:22.684+00:00 sent     1234567-****,AB,1.{C/R}\n"
              "2026-01-05T09:00:23.684+00:00 sent     {CTRL S}\n"
              "2026-01-05T09:00:24.216+00:00 received SIGN-ON ACCEPTED\n"
              "2026-01-05T09:00:24.360+00:00 received PROCEED\n"
              "2026-01-05T09:00:25.408+00:00 note     status: Transmitting DTEC 1\n"
              "2026-01-05T09:00:25.408+00:00 sent     DTEC-XXX-XX-6789.{CTRL S}{C/R}\n"
              "2026-01-05T09:00:28.408+00:00 note     status: Receiving\n"
              "2026-01-05T09:00:28.408+00:00 received DTEC SEARCH\n"
              "2026-01-05T09:00:28.408+00:00 received SOCIAL SECURITY NUMBER XXX-XX-6789\n"
              "2026-01-05T09:00:28.408+00:00 received NAMES AND ADDRESSES REPORTED FOR THIS NUMBER:\n"
              "2026-01-05T09:00:28.408+00:00 received 1. GARCIA, MARY         525 CEDAR LN, TOLEDO OH 43604  "
              "REPORTED 09/83\n"
              "2026-01-05T09:00:28.408+00:00 received END OF DTEC REPORT\n"
              "2026-01-05T09:00:28.408+00:00 received {CTRL Q}\n"
              "2026-01-05T09:00:28.408+00:00 note     status: Terminating Connection\n"
              "2026-01-05T09:00:28.408+00:00 sent     {CTRL D}{C/R}\n"
              "2026-01-05T09:00:29.808+00:00 sent     +\n"
              "2026-01-05T09:00:31.208+00:00 sent     +\n"
              "2026-01-05T09:00:32.608+00:00 sent     +\n"
              "2026-01-05T09:00:34.008+00:00 sent     +\n"
              "2026-01-05T09:00:37.008+00:00 sent     AT H{C/R}\n"
              "2026-01-05T09:00:39.008+00:00 sent     AT H0{C/R}\n"
              "2026-01-05T09:00:39.008+00:00 note     call ended: hung up\n");
    struct stat st {};
    // Without a successful stat the structure would stay zeroed and the mode check below would
    // compare nothing real.
    ASSERT_EQ(::stat(h.Path("session.log").c_str(), &st), 0);
    // The mask drops the file type bits; 0600 lets the owner read and write and gives group and
    // others no access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Masked in the log only: the trace and the printer keep the numbers as they went and came.
TEST_F(LoggedCall, SocialSecurityNumbersAreMaskedInTheLogOnly) {
    TypeForm();
    Call();
    EXPECT_EQ(Log().find("123-45-6789"), std::string::npos) << Log();
    // The iterators come from separate calls to Printed(), so it has to return a reference to one
    // container; a version returning a copy would break this search.
    EXPECT_NE(std::find(Printed().begin(), Printed().end(), "SOCIAL SECURITY NUMBER 123-45-6789"),
              Printed().end());
    std::string trace;
    // The line feed after each entry keeps the search below from matching text that runs from one
    // entry into the next.
    for (const std::string& entry : h.G.TRACE) trace += entry + "\n";
    EXPECT_NE(trace.find("DTEC-123-45-6789."), std::string::npos) << trace;
}

// An installer tracing a line fault sees the numbers whole.
TEST_F(LoggedCall, WithLogssnFullTheNumbersAreWhole) {
    // Has to be set before Call(), which writes the log. The same call without it logs
    // DTEC-XXX-XX-6789.
    h.settings.Set("LOGSSN", "full");
    TypeForm();
    Call();
    // The pattern runs from the blank before the kind to the line feed, so it matches a complete
    // event and not a part of a longer one.
    EXPECT_NE(Log().find(" sent     DTEC-123-45-6789.{CTRL S}{C/R}\n"), std::string::npos) << Log();
    EXPECT_NE(Log().find(" received SOCIAL SECURITY NUMBER 123-45-6789\n"), std::string::npos) << Log();
}

// A bureau that repeats a refused log-in: while the log-in holds the security code it is masked in
// what comes back as well as in what goes out.
TEST_F(LoggedCall, TheSecurityCodeIsMaskedInWhatComesBackDuringTheLogIn) {
    // One refusal is enough: the bureau's text below repeats the log-in with the code in it, and
    // that text reaches the log twice, as a received line and inside the failure message.
    sim.config().reject_logins = 1;
    sim.config().reject_text = "\r\nINVALID SIGN-ON 1234567-4321,AB,1.\r\n";
    TypeForm();
    Call();
    std::string log = Log();
    // The bare digits are searched for, so the code is found in any kind of event. The member
    // number 1234567 and the phone number 5551212 do not contain 4321 and cannot set this off.
    EXPECT_EQ(log.find("4321"), std::string::npos) << log;
    EXPECT_NE(log.find(" received INVALID SIGN-ON 1234567-****,AB,1.\n"), std::string::npos) << log;
    // The message joins the bureau's two lines with nothing between them, hence "1.PLEASE RETRY".
    // The masking must hold in this joined text as well.
    EXPECT_NE(log.find(" note     message: Login Failed: INVALID SIGN-ON 1234567-****,AB,1.PLEASE RETRY\n"),
              std::string::npos)
        << log;
}

struct LoggedEnding {
    const char* name;
    std::string access;
    // A plain function pointer, so the lambdas in the table cannot capture; whatever they change
    // has to come in through the three arguments.
    void (*setup)(CallTest&, sim::Simulator&, Headless&);
    std::vector<std::string> last;  // the log's last events, in order
};
void PrintTo(const LoggedEnding& e, std::ostream* os) { *os << e.name; }

class LoggedEndings : public LoggedCall, public ::testing::WithParamInterface<LoggedEnding> {};

TEST_P(LoggedEndings, EndTheCallInTheLog) {
    const LoggedEnding& e = GetParam();
    // Replaces the SOCSEC access set by the fixture.
    h.G.ACCESS = e.access;
    PostClients({Consumer("SMITH", "JOHN")});
    TypeForm();
    // Terminal access asks two more questions on the form, about logging in by computer and about
    // the automatic CTRL-S. An empty Enter answers each.
    if (e.access == "KSR") h.keys.At(3).Type("\r").At(4).Type("\r");
    // Runs after the form's keys are queued and before the call, so a case can add later keys or
    // change the port, the printer or the bureau.
    e.setup(*this, sim, h);
    Call();
    std::vector<std::string> events = Events();
    // Guards the subtraction below: with fewer events than expected, the iterator would fall
    // before the beginning.
    ASSERT_GE(events.size(), e.last.size());
    // Just the tail is compared, which leaves a case free of the events that lead up to its
    // ending.
    std::vector<std::string> last(events.end() - static_cast<long>(e.last.size()), events.end());
    EXPECT_EQ(last, e.last) << Log();
    // COM1 is read back from the settings because one case puts another device path there in its
    // setup.
    EXPECT_EQ(std::count(events.begin(), events.end(),
                         "note     call started: COM1 = " + h.settings.Get("COM1") + ", access " + e.access),
              1);
    // The count covers the whole log, so an ending passed through twice, say by a lost connection
    // and then by the hang-up, would fail here even if the tail were right.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& t) { return t.starts_with("note     call ended: "); }),
              1)
        << Log();
}

// The endings differ in whether the line is hung up. A lost carrier, F9, F10 and a busy bureau
// still send the hang-up commands before the end note. After a printer failure, a silent modem or
// a port that does not open, the expected tail has no hang-up commands, and the end note gives the
// cause instead.
INSTANTIATE_TEST_SUITE_P(
    Ways, LoggedEndings,
    ::testing::Values(
        LoggedEnding{"CarrierLostMidReply",
                     "CREDIT",
                     [](CallTest&, sim::Simulator& s, Headless&) { s.config().drop_in_reply = 100; },
                     {"note     message: Connection has been lost", "note     status: Terminating Connection",
                      "sent     {CTRL D}{C/R}", "sent     +", "sent     +", "sent     +", "sent     +",
                      "sent     AT H{C/R}", "sent     AT H0{C/R}",
                      "note     call ended: connection has been lost, hung up"}},
        LoggedEnding{"PrinterFailsMidReply",
                     "CREDIT",
                     [](CallTest&, sim::Simulator&, Headless& hl) { hl.printers.fail_after[1] = 1 + 4 + 3; },
                     {"note     message: Connection was lost unexpectedly; error # 25",
                      "note     call ended: connection lost unexpectedly; error # 25"}},
        LoggedEnding{"F10WhileAReplyIsAwaited",
                     "CREDIT",
                     [](CallTest&, sim::Simulator& s, Headless& hl) {
                         // Without its end mark the reply stays open, so the program is still
                         // waiting when the key comes at 500; with the mark the call would be over
                         // long before.
                         s.config().reply_end_mark = false;
                         hl.keys.At(500).Press(key::F(10));
                     },
                     {"sent     AT H0{C/R}", "note     call ended: F10, hung up"}},
        LoggedEnding{"F9WhileAReplyIsAwaited",
                     "CREDIT",
                     [](CallTest&, sim::Simulator& s, Headless& hl) {
                         s.config().reply_end_mark = false;
                         // The same wait as in the F10 case, and the same hang-up; the end note
                         // alone tells them apart, adding "system ended" for F9.
                         hl.keys.At(500).Press(key::F(9));
                     },
                     {"sent     AT H0{C/R}", "note     call ended: F9, hung up, system ended"}},
        LoggedEnding{
            "TerminalPrinterFails",
            "KSR",
            [](CallTest&, sim::Simulator&, Headless& hl) {
                // The opening line still goes through; the failure comes when the typed passage is
                // to be printed, which is why the log shows HI{CTRL S} as sent before the error.
                hl.printers.fail_after[1] = 1;
                // CTRL-S has to be typed here, since the question about sending it automatically
                // was left empty and Enter would send a carriage return.
                hl.keys.At(100).Type("HI\x13");
            },
            {"received SIGN-ON ACCEPTED", "received PROCEED", "sent     HI{CTRL S}",
             "note     failure: error # 25, the printer output does not take data",
             "note     message: KSR Connection Has Been Lost", "note     call ended: KSR connection lost"}},
        LoggedEnding{"BusyBureau",
                     "CREDIT",
                     [](CallTest&, sim::Simulator& s, Headless& hl) {
                         // Three busy answers in a row end in the message that no connection could
                         // be made. The modem is still told to hang up before the end note is
                         // written.
                         s.config().dial_results = {sim::DialResult::Busy, sim::DialResult::Busy,
                                                    sim::DialResult::Busy};
                         (void)hl;
                     },
                     {"note     message: No connection could be established with the bureau",
                      "note     status: Terminating Connection", "sent     {CTRL D}{C/R}", "sent     +",
                      "sent     +", "sent     +", "sent     +", "sent     AT H{C/R}", "sent     AT H0{C/R}",
                      "note     call ended: no connection with the bureau, hung up"}},
        LoggedEnding{"ModemSwitchedOff",
                     "CREDIT",
                     [](CallTest&, sim::Simulator& s, Headless&) { s.config().dead = true; },
                     {"note     status: Initializing Modem",
                      "note     failure: error # 24, writing to sim: device time-out",
                      "note     message: Modem is not connected properly or is not on",
                      "note     call ended: the modem does not answer"}},
        LoggedEnding{
            "PortCannotBeOpened",
            "CREDIT",
            [](CallTest&, sim::Simulator&, Headless& hl) { hl.settings.Set("COM1", "/nonexistent/ttyUSB9"); },
            {"note     status: Opening Communications Port 1 at 1200 Baud",
             "note     message: Could not open 1;Check configuration",
             "note     status: Terminating Connection",
             "note     call ended: the port could not be opened: /nonexistent/ttyUSB9: No such file or "
             "directory"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A log in a folder that does not exist: said once on the status line and in the trace, and the
// call is the same as without a log.
TEST_F(LoggedCall, ALogThatCannotBeWrittenIsReportedOnceAndTheCallGoesOn) {
    h.settings.Set("LOG", "missing/session.log");
    h.G.PAUSE = "2";
    TypeForm();
    RunResult r = Call();
    EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX4, ProgramId::KRX0}));
    // The path shortened in its middle, if need be, so that the message fits the status line.
    EXPECT_EQ(TimesShown("The session log cannot be written: /"), 1);
    EXPECT_TRUE(Shown(".log: No such file or directory"));
    EXPECT_TRUE(Traced("LOG FAILS >>The session log cannot be written: " + h.Path("missing/session.log") +
                       ": No such file or directory<<"));
    EXPECT_EQ(sim.bureau().requests().size(), 1u);
    EXPECT_GE(SentAt("AT H0\r"), 0);
    EXPECT_FALSE(std::filesystem::exists(h.Path("missing")));
}

}  // namespace
}  // namespace krx::test
