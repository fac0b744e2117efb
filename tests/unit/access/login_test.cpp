// The log-in dialogue against the simulated bureau, the hang-up sequence, and the online failure
// handler.
#include "tests/unit/access/line_fixture.hpp"

namespace krx::test {
namespace {

// The change is applied last, so it can override the defaults set here. Calling an empty
// std::function would throw, hence the test before it.
sim::Config LineUp(const std::function<void(sim::Config&)>& change = {}) {
    sim::Config c = OfficeBureau();
    c.online_at_open = true;  // connected: the dialogue starts at the bureau's door
    if (change) change(c);
    return c;
}

// The constructor opens the port before the test body runs, so settings that matter at opening
// must come in through the config. Those read later can still be changed in the body through
// sim.config().
class LoginTest : public LineTest {
  protected:
    explicit LoginTest(sim::Config config = LineUp()) : LineTest(std::move(config)) {
        OpenPort(Phase::Online);
        t0 = h.clock.Now();
    }
    // Gives no value when the dialogue succeeds, and KRX0 when it ends the call. A LineFailure is
    // not caught on this path, so a test that provokes one needs its own handler.
    std::optional<ProgramId> Login() {
        return Run([](AccessProgram& a) { EndIfEnded(a, a.login().LoginDialogue()); });
    }
    // Virtual time just after the port was opened; the expected write times count from here.
    double t0 = 0;
};

// Two returns a second apart wake the bureau, the log-in text follows at 2 s and CTRL-S at 3 s.
// That last byte, \x13, is the 19 in the trace. The transcript masks the security code as ****,
// just as the trace does.
TEST_F(LoginTest, WakesTheBureauAndLogsIn) {
    EXPECT_FALSE(Login());
    EXPECT_EQ(Render(SentSince(t0)),
              Render({{0, "\r"}, {1, "\r"}, {2, "1234567-****,AB,1.\r"}, {3, "\x13"}}));
    EXPECT_EQ(sim.bureau().logins_accepted(), 1);
    EXPECT_TRUE(state.ONLINE);
    EXPECT_NE(state.MODEM.find("PROCEED"), std::string::npos);
    EXPECT_TRUE(Traced("STATUS=Waiting for Login Prompt"));
    EXPECT_TRUE(Traced("READCOM SEEKING >>PLEASE SIGN-ON<<"));
    EXPECT_TRUE(Traced("SEND >>1234567-****,AB,1.<<"));
    EXPECT_TRUE(Traced("SEND >>CONTROL CHARACTER; ASC= 19<<"));
    EXPECT_TRUE(state.code.empty());  // wiped once the log-in text has gone out
    for (const auto& line : Trace()) EXPECT_EQ(line.find("4321"), std::string::npos) << line;
}

// The bureau's member number is cleared to match the blank answer, and record_secrets lets the
// transcript show the real code. Index 2 is the log-in text, after the two waking returns; both
// separators must survive around the missing initials.
TEST_F(LoginTest, LogInTextKeepsEmptyValuesBetweenItsSeparators) {
    sim.config().record_secrets = true;
    sim.config().member.clear();
    state.ANSWER[1] = "";
    state.ANSWER[5] = "";
    EXPECT_FALSE(Login());
    EXPECT_EQ(SentSince(t0)[2].second, "-4321,,1.\r");
}

class SlowToWake : public LoginTest {
  protected:
    SlowToWake() : LoginTest(LineUp([](sim::Config& c) { c.ignore_wakeups = 2; })) {}
};

TEST_F(SlowToWake, SecondAttemptWaitsForPleaseRetry) {
    EXPECT_FALSE(Login());
    // Two returns, 10 s for the prompt, two more returns 1 s and 3 s apart, then the second attempt.
    EXPECT_EQ(Render(SentSince(t0)), Render({{0, "\r"},
                                             {1, "\r"},
                                             {12, "\r"},
                                             {13, "\r"},
                                             {16, "\r"},
                                             {17, "\r"},
                                             {18, "1234567-****,AB,1.\r"},
                                             {19, "\x13"}}));
    // Keeps just the searches, in order: the second attempt must look for a different prompt from
    // the first, and PROCEED is sought once the log-in text is out.
    std::vector<std::string> seeking;
    for (const auto& t : Trace())
        if (t.starts_with("READCOM SEEKING")) seeking.push_back(t);
    EXPECT_EQ(seeking,
              (std::vector<std::string>{"READCOM SEEKING >>PLEASE SIGN-ON<<",
                                        "READCOM SEEKING >>PLEASE RETRY<<", "READCOM SEEKING >>PROCEED<<"}));
}

// ATTEMPTS can be set after the port is open, because Run reads the shared state again before the
// dialogue starts.
class NeverWakes : public LoginTest {
  protected:
    NeverWakes() : LoginTest(LineUp([](sim::Config& c) { c.ignore_wakeups = -1; })) { h.G.ATTEMPTS = "2"; }
};

TEST_F(NeverWakes, GivesUpAfterTheAttemptsAndHangsUp) {
    EXPECT_EQ(Login(), ProgramId::KRX0);
    // The pairs at 0 and 16 s open the two attempts; those at 12 and 28 s follow each 10 s wait
    // without a prompt. No log-in text appears, since no prompt came. The hang-up starts at 33 s,
    // so its last write falls at 43.6 s.
    Writes expected = {{0, "\r"},  {1, "\r"},  {12, "\r"}, {13, "\r"},
                       {16, "\r"}, {17, "\r"}, {28, "\r"}, {29, "\r"}};
    for (const auto& [t, bytes] : HangUpBytes()) expected.push_back({33 + t, bytes});
    EXPECT_EQ(Render(SentSince(t0)), Render(expected));
    EXPECT_TRUE(Shown("The credit bureau has not responded to the call"));
    EXPECT_FALSE(sim.is_open());
}

class RejectsEveryLogin : public LoginTest {
  protected:
    RejectsEveryLogin()
        : LoginTest(LineUp([](sim::Config& c) {
              // Far more rejections than the test can use up, so the attempt limit is what ends
              // the dialogue. The long text makes the answer overflow the part of it that the
              // message shows.
              c.reject_logins = 99;
              c.reject_text =
                  "\r\nINVALID SIGN-ON: MEMBER NUMBER AND SECURITY CODE DO NOT MATCH OUR RECORDS\r\n";
          })) {
        h.G.ATTEMPTS = "2";
    }
};

TEST_F(RejectsEveryLogin, TriesAttemptsPlusOneTimesThenHangsUp) {
    EXPECT_EQ(Login(), ProgramId::KRX0);
    // Each attempt: the text, a second, CTRL-S, 15 s for PROCEED, the message's pause.
    Writes expected = {{0, "\r"}, {1, "\r"}};
    // Attempts start 17 s apart: 1 s to CTRL-S, 15 s of waiting and the 1 s pause. ATTEMPTS of 2
    // still gives three log-ins, at 2, 19 and 36 s.
    for (double at : {2.0, 19.0, 36.0}) {
        expected.push_back({at, "1234567-****,AB,1.\r"});
        expected.push_back({at + 1, "\x13"});
    }
    for (const auto& [t, bytes] : HangUpBytes()) expected.push_back({54 + t, bytes});
    EXPECT_EQ(Render(SentSince(t0)), Render(expected));

    // The bureau's line breaks are dropped, so its retry prompt runs straight on from the
    // rejection. Of these 85 characters the message keeps the last 60, starting at "UMBER AND".
    // TimesShown counts appearances, so the message must leave the line between attempts.
    std::string answer =
        "INVALID SIGN-ON: MEMBER NUMBER AND SECURITY CODE DO NOT MATCH OUR RECORDSPLEASE RETRY";
    EXPECT_EQ(TimesShown("Login Failed: " + answer.substr(answer.size() - 60)), 3);
    EXPECT_TRUE(Shown("Bureau did not accept log-in information"));
    EXPECT_EQ(sim.bureau().logins_rejected(), 3);
}

TEST_F(LoginTest, SecondLoginAccepted) {
    sim.config().reject_logins = 1;
    EXPECT_FALSE(Login());
    EXPECT_EQ(TimesShown("Login Failed: INVALID SIGN-ONPLEASE RETRY"), 1);
    EXPECT_EQ(sim.bureau().logins_accepted(), 1);
}

// The empty accept text keeps PROCEED from arriving, so the dialogue is still waiting when the
// carrier drops at 8 s. The modem's NO CARRIER is then taken as the bureau's answer, not as a line
// failure, and ATTEMPTS of 1 leaves one more try.
TEST_F(LoginTest, NoCarrierWhileWaitingForProceedIsAFailedAttempt) {
    h.G.ATTEMPTS = "1";
    sim.config().accept_text = "";
    sim.DropCarrierAt(t0 + 8);
    EXPECT_EQ(Login(), ProgramId::KRX0);
    EXPECT_TRUE(Shown("Login Failed: NO CARRIER"));
    // The second attempt meets the modem in command mode, which echoes the log-in text back: the
    // security code still shows nowhere.
    EXPECT_TRUE(Shown("Login Failed: 1234567-****,AB,1."));
    EXPECT_TRUE(Shown("Bureau did not accept log-in information"));
    for (const auto& line : Trace()) EXPECT_EQ(line.find("4321"), std::string::npos) << line;
    for (const auto& [time, screen] : h.frames)
        EXPECT_EQ(screen.Dump().find("4321"), std::string::npos) << time;
    EXPECT_EQ(sim.transcript().Render().find("4321"), std::string::npos) << sim.transcript().Render();
}

// A prompt that happens to say PROCEED is no acceptance: the log-in text still goes out.
TEST_F(LoginTest, SignOnPromptHoldingProceedIsNoAcceptance) {
    // Holds both the prompt being sought and the word that later means acceptance.
    sim.config().signon_prompt = "\r\nPLEASE SIGN-ON TO PROCEED\r\n";
    EXPECT_FALSE(Login());
    EXPECT_EQ(sim.bureau().logins_accepted(), 1);
    EXPECT_TRUE(Traced("SEND >>1234567-****,AB,1.<<"));
}

// Runs the hang-up twice. A DECODE call first sends its closing request, at the same moment as the
// first hang-up bytes; a SOCSEC call sends the hang-up bytes alone.
TEST_F(LoginTest, HangUpSequence) {
    struct Case {
        std::string access;
        Writes expected;
    };
    Writes decode = {{0, "ARDT-END.\x13\r"}};
    for (const auto& w : HangUpBytes()) decode.push_back(w);
    for (const Case& c : {Case{"DECODE", decode}, Case{"SOCSEC", HangUpBytes()}}) {
        // The first hang-up closed the port and the first log-in wiped the code, so the second
        // pass needs both again.
        if (!state.PORTOPEN) OpenPort(Phase::Online);
        state.code = SecretText("4321");
        ASSERT_FALSE(Login());
        ASSERT_FALSE(Run([](AccessProgram& a) { EndIfEnded(a, a.replies().OpenPrinterOutput()); }));
        h.G.ACCESS = c.access;
        // SentSince includes a write made exactly at its start time, so this second keeps the
        // log-in's last bytes out of the comparison.
        h.clock.Advance(1);
        double start = h.clock.Now();
        // Typed between the second and third "+", while the hang-up is still running.
        h.keys.At(start + 3).Type("abc");
        ASSERT_FALSE(Run([](AccessProgram& a) { (void)a.ending().HangUp(); }));
        EXPECT_EQ(Render(SentSince(start)), Render(c.expected)) << c.access;
        EXPECT_NEAR(h.clock.Now() - start, 10.6, 1e-9);
        EXPECT_FALSE(state.PORTOPEN);
        EXPECT_FALSE(sim.is_open());
        EXPECT_FALSE(p.replies().printer_output().IsOpen());
        EXPECT_EQ(h.keys.left(), 0u);  // keys typed meanwhile are discarded
    }
}

// Built on LineTest because LoginTest would already have opened the port. The clock staying at 0
// shows that the timed sequence is skipped altogether.
TEST_F(LineTest, HangUpWithoutAnOpenPortSendsNothing) {
    ASSERT_FALSE(Run([](AccessProgram& a) { (void)a.ending().HangUp(); }));
    EXPECT_TRUE(Traced("STATUS=Terminating Connection"));
    EXPECT_EQ(sim.openings(), 0);
    EXPECT_EQ(h.clock.Now(), 0);
}

// A failure once on line: the message with its number, a trace line, the menu; no hang-up sequence.
struct OnlineFault {
    const char* name;
    bool unplug;
    // Keeps its leading blank, since both the message and the trace line print one before the
    // number.
    std::string number;
};
void PrintTo(const OnlineFault& f, std::ostream* os) { *os << f.name; }

class OnlineFailures : public LoginTest, public ::testing::WithParamInterface<OnlineFault> {};

TEST_P(OnlineFailures, EndTheCallWithTheirNumber) {
    // Both faults strike at 1.5 s, between the second waking return and the log-in text. The
    // earlier before_wait hook is saved and called first, so that replacing it does not stop what
    // it did at each wait.
    if (GetParam().unplug)
        sim.Unplug(t0 + 1.5);
    else
        h.clock.before_wait = [this, record = h.clock.before_wait] {
            record();
            if (h.clock.Now() >= t0 + 1.5) sim.config().dead = true;  // the modem is switched off
        };
    // Run handles CallEnded but not LineFailure, so the body catches the failure and answers it as
    // the program's driver would, inside the same run.
    EXPECT_EQ(Run([](AccessProgram& a) {
                  try {
                      EndIfEnded(a, a.login().LoginDialogue());
                  } catch (const LineFailure& f) {
                      AnswerFailure(a, f);
                  }
              }),
              ProgramId::KRX0);
    EXPECT_TRUE(Shown("Connection was lost unexpectedly; error #" + GetParam().number));
    std::string trap = "!!ERROR TRAP -- ERR=" + GetParam().number + " ;LOC(2)=0 MODEM$=>>";
    // Checking the last entry also shows that nothing was traced after the failure.
    EXPECT_TRUE(Trace().back().starts_with(trap)) << Trace().back();
    EXPECT_FALSE(Traced("STATUS=Terminating Connection"));
    // These are the first bytes of the hang-up sequence, so their absence shows it was not begun;
    // the port must be closed all the same.
    for (const auto& w : SentSince(t0)) EXPECT_NE(w.second, "\x04\r");
    EXPECT_FALSE(state.PORTOPEN);
}

INSTANTIATE_TEST_SUITE_P(Faults, OnlineFailures,
                         ::testing::Values(OnlineFault{"DeviceLost", true, " 57"},
                                           OnlineFault{"DeviceTimeout", false, " 24"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace krx::test
