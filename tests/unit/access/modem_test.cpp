// The modem check, dialling and waiting for the carrier, against the simulated modem: the exact
// commands with their times, the retries and their messages.
#include "tests/harness/test_names.hpp"
#include "tests/unit/access/line_fixture.hpp"

namespace krx::test {
namespace {

sim::Config With(const std::function<void(sim::Config&)>& change) {
    sim::Config c = OfficeBureau();
    change(c);
    return c;
}

// The three commands of one pass, 3.5 seconds apart, starting at `at`.
void AddPass(Writes& w, double at) {
    w.push_back({at, "AT Z\r"});
    w.push_back({at + 3.5, "AT S1?\r"});
    w.push_back({at + 7.0, "AT H\r"});
}

class SilentModem : public LineTest {
  protected:
    SilentModem() : LineTest(With([](sim::Config& c) { c.silent = true; })) {}
};

TEST_F(SilentModem, FourPassesOnEachOfFourOpeningsThenGivesUp) {
    double t0 = h.clock.Now();
    EXPECT_EQ(Run([](AccessProgram& a) {
                  EndIfEnded(a, a.modem().OpenSerialPort());
                  EndIfEnded(a, a.modem().ModemCheck());
              }),
              ProgramId::KRX0);
    Writes expected;
    for (int opening = 0; opening < 4; ++opening)
        for (int pass = 0; pass < 4; ++pass) AddPass(expected, opening * 42.0 + pass * 10.5);
    EXPECT_EQ(Render(SentSince(t0)), Render(expected));
    EXPECT_EQ(sim.openings(), 4);
    EXPECT_FALSE(sim.is_open());
    EXPECT_EQ(state.MODEMFAILS, 3);
    EXPECT_TRUE(Shown("Modem is not connected properly or is not on"));
    EXPECT_FALSE(Traced("STATUS=Terminating Connection"));  // given up without the hang-up sequence
}

TEST_F(LineTest, AnsweringModemPassesOnTheFirstPass) {
    OpenPort();
    double t0 = h.clock.Now();
    ASSERT_FALSE(Run([](AccessProgram& a) { EndIfEnded(a, a.modem().ModemCheck()); }));
    Writes expected;
    AddPass(expected, 0);
    EXPECT_EQ(Render(SentSince(t0)), Render(expected));
    EXPECT_EQ(state.MODEM, "AT Z\r\r\nOK\r\nAT S1?\r\r\n000\r\n\r\nOK\r\nAT H\r\r\nOK\r\n");
    EXPECT_EQ(h.clock.Now() - t0, 10.5);
    EXPECT_TRUE(Traced("STATUS=Initializing Modem"));
}

class DeadModem : public LineTest {
  protected:
    DeadModem() : LineTest(With([](sim::Config& c) { c.dead = true; })) {}
};

TEST_F(DeadModem, FirstWriteOfEachOpeningTimesOutAfterASecond) {
    double t0 = h.clock.Now();
    EXPECT_EQ(Run([](AccessProgram& a) {
                  EndIfEnded(a, a.modem().OpenSerialPort());
                  EndIfEnded(a, a.modem().ModemCheck());
              }),
              ProgramId::KRX0);
    EXPECT_EQ(sim.transcript().Sent(), "");
    EXPECT_EQ(sim.openings(), 4);
    // One second of waiting for the lines per opening, then the message's pause.
    EXPECT_NEAR(h.clock.Now() - t0, 4.0 + 1.0, 1e-9);
    EXPECT_TRUE(Shown("Modem is not connected properly or is not on"));
}

// F10 while a modem that has stopped taking data is being checked: the hang-up cannot write, and
// the key still ends the call rather than counting as one more failed check.
TEST_F(SilentModem, F10DuringTheCheckStillReturnsToTheMenu) {
    h.clock.before_wait = [this, record = h.clock.before_wait] {
        record();
        if (h.clock.Now() >= 7) sim.config().dead = true;  // switched off during the first pass
    };
    h.keys.At(10).Press(key::F(10));
    EXPECT_EQ(Run([](AccessProgram& a) {
                  EndIfEnded(a, a.modem().OpenSerialPort());
                  EndIfEnded(a, a.modem().ModemCheck());
              }),
              ProgramId::KRX0);
    EXPECT_EQ(sim.openings(), 1);
    EXPECT_NEAR(h.clock.Now(), 11.5, 1e-9);  // the second pass's look at the keys, a second for the lines
    EXPECT_FALSE(state.PORTOPEN);
    EXPECT_FALSE(sim.is_open());
    EXPECT_FALSE(Shown("Modem is not connected properly or is not on"));
}

// The modem dies while dialling: the dialling handler's message, and its hang-up, which cannot
// write either, does not loop.
TEST_F(LineTest, ModemDyingWhileDiallingEndsWithNoConnection) {
    OpenPort(Phase::Dialling);
    sim.config().dial_results = {sim::DialResult::Busy};
    h.clock.before_wait = [this, record = h.clock.before_wait] {
        record();
        if (h.clock.Now() >= 20) sim.config().dead = true;
    };
    EXPECT_EQ(Run([](AccessProgram& a) {
                  try {
                      EndIfEnded(a, a.modem().Dial());
                  } catch (const LineFailure& f) {
                      AnswerFailure(a, f);
                  }
              }),
              ProgramId::KRX0);
    EXPECT_TRUE(Shown("No connection could be established with the bureau"));
    EXPECT_FALSE(state.PORTOPEN);
    EXPECT_FALSE(sim.is_open());
    EXPECT_EQ(sim.transcript().Sent(), "AT DT 5551212\rAT H\r");  // the second dial command fails
}

class BusyBureau : public LineTest {
  protected:
    BusyBureau() : LineTest(With([](sim::Config& c) { c.dial_results.assign(5, sim::DialResult::Busy); })) {
        OpenPort(Phase::Dialling);
    }
};

TEST_F(BusyBureau, ThreeAttemptsWithGrowingWaitsAndAHangUpBetween) {
    double t0 = h.clock.Now();
    EXPECT_EQ(Run([](AccessProgram& a) { EndIfEnded(a, a.modem().Dial()); }), ProgramId::KRX0);
    // A dial, its wait, 40 s for CONNECT; between attempts "AT H", 3 s, 1 s of answers, 3 s.
    Writes expected = {{0, "AT DT 5551212\r"},
                       {40.5, "AT H\r"},  //
                       {47.5, "AT DT 5551212\r"},
                       {47.5 + 41.0, "AT H\r"},  //
                       {95.5, "AT DT 5551212\r"}};
    // The message's pause of a second, then the hang-up.
    for (const auto& [t, bytes] : HangUpBytes()) expected.push_back({95.5 + 41.5 + 1 + t, bytes});
    EXPECT_EQ(Render(SentSince(t0)), Render(expected));
    EXPECT_TRUE(Shown("No connection could be established with the bureau"));
    std::vector<std::string> progress;
    for (const auto& t : Trace())
        if (t.starts_with("STATUS=") && !t.starts_with("STATUS=Opening")) progress.push_back(t);
    EXPECT_EQ(progress,
              (std::vector<std::string>{"STATUS=Dialing Credit Bureau", "STATUS=Re-Dialing Credit Bureau",
                                        "STATUS=Re-Dialing Credit Bureau", "STATUS=Terminating Connection"}));
    EXPECT_EQ(sim.modem().dials(), 3);
}

TEST_F(BusyBureau, NoAttemptsMeansNoDialCommandAtAll) {
    for (std::string attempts : {"0", "", "none"}) {
        h.G.ATTEMPTS = attempts;
        if (!state.PORTOPEN) OpenPort(Phase::Dialling);
        h.clock.Advance(1);
        double t0 = h.clock.Now();
        EXPECT_EQ(Run([](AccessProgram& a) { EndIfEnded(a, a.modem().Dial()); }), ProgramId::KRX0);
        Writes sent = SentSince(t0);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), (std::pair<double, std::string>{1, "\x04\r"})) << "attempts " << attempts;
        EXPECT_TRUE(Shown("No connection could be established with the bureau"));
    }
    EXPECT_EQ(sim.modem().dials(), 0);
}

TEST_F(LineTest, SecondAttemptConnects) {
    sim.config().dial_results = {sim::DialResult::NoAnswer};
    sim.config().no_answer_delay = 20;
    OpenPort(Phase::Dialling);
    double t0 = h.clock.Now();
    ASSERT_FALSE(Run([](AccessProgram& a) { EndIfEnded(a, a.modem().Dial()); }));
    Writes sent = SentSince(t0);
    ASSERT_EQ(sent.size(), 3u) << sim.transcript().Render();
    EXPECT_EQ(sent[2], (std::pair<double, std::string>{47.5, "AT DT 5551212\r"}));
    EXPECT_TRUE(sim.Carrier());
    // Echo and result stripped of their line ends; at 1200 baud the call returned on the T of CONNECT.
    std::string answer = state.MODEM;  // what READCOM collected, its controls dropped as Dial reads it
    StripControls(answer);
    EXPECT_EQ(answer, "AT DT 5551212CONNECT");
}

TEST_F(LineTest, LetterWhileDiallingShowsTheHintAndF10HangsUp) {
    OpenPort(Phase::Dialling);
    double t0 = h.clock.Now();
    h.keys.At(t0 + 2).Type("a");
    h.keys.At(t0 + 6).Press(key::F(10));
    EXPECT_EQ(Run([](AccessProgram& a) { EndIfEnded(a, a.modem().Dial()); }), ProgramId::KRX0);
    EXPECT_TRUE(Shown("A key was pressed; if you wish to exit, press F9 or F10"));
    Writes sent = SentSince(t0);
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent[1].second, "\x04\r");
    EXPECT_NEAR(sent[1].first, 6.0, 1e-9);
}

// WaitForCarrier: no modem command; the operator's key lets the call go on, F9 and F10 end it.
struct CarrierKey {
    std::string key;
    std::optional<ProgramId> ends_in;
};
class WaitForCarrierKeys : public LineTest, public ::testing::WithParamInterface<CarrierKey> {};

TEST_P(WaitForCarrierKeys, KeyDecides) {
    OpenPort(Phase::Dialling);
    double t0 = h.clock.Now();
    h.keys.At(t0 + 30).Press(GetParam().key);
    EXPECT_EQ(Run([](AccessProgram& a) { EndIfEnded(a, a.modem().WaitForCarrier()); }), GetParam().ends_in);
    EXPECT_TRUE(Traced("STATUS=Waiting for carrier; press any key when ready"));
    Writes sent = SentSince(t0);
    if (GetParam().ends_in) {
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), (std::pair<double, std::string>{30, "\x04\r"}));
    } else {
        EXPECT_TRUE(sent.empty());
        EXPECT_TRUE(state.PORTOPEN);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, WaitForCarrierKeys,
                         ::testing::Values(CarrierKey{"x", std::nullopt}, CarrierKey{key::F(2), std::nullopt},
                                           CarrierKey{key::F(10), ProgramId::KRX0},
                                           CarrierKey{key::F(9), ProgramId::End}),
                         [](const auto& param_info) { return KeyTestName(param_info.param.key); });

}  // namespace
}  // namespace krx::test
