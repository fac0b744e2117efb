// READCOM on the virtual clock: targets seen in the middle of a burst, the 240-character bound,
// time limits that cost no wall time, carrier loss, the keys during the wait, the debug display.
#include <chrono>

#include "tests/harness/test_names.hpp"
#include "tests/unit/access/line_fixture.hpp"

namespace krx::test {
namespace {

// Runs READCOM against a simulated modem on a virtual clock: a test schedules text, a key press or
// an unplugging at a set time, makes the call, then checks the elapsed seconds, the text, the
// trace or how the program ended. The fixture opens the port before a test body starts. Since a
// text arrives in one instant, expected times are exact sums, and whatever follows a target in the
// same text has already arrived with it.
sim::Config InstantBursts() {
    sim::Config c = OfficeBureau();
    c.char_time = 0;  // each injected text arrives all at once
    return c;
}

class ReadcomTest : public LineTest {
  protected:
    ReadcomTest() : LineTest(InstantBursts()) { OpenPort(); }

    // Runs READCOM with this target and limit; returns when it came back (seconds after the call).
    double ReadCom(const std::string& target, float limit) {
        double start = h.clock.Now();
        // Expects the call to return normally; tests where a key or a lost carrier ends the
        // program use Run directly instead.
        EXPECT_FALSE(Run([&](AccessProgram& a) { reading = a.line().READCOM(target, limit); }));
        return h.clock.Now() - start;
    }

    // What the last ReadCom returned.
    Reading reading;
};

TEST_F(ReadcomTest, TargetInTheMiddleOfABurstEndsTheCallWithTheRestOfThatBurst) {
    double t0 = h.clock.Now();
    sim.Inject(t0 + 2, "AT DT 5551212\r\r\nCONNECT 1200\r\nxyz");
    sim.Inject(t0 + 3, "LATER");
    EXPECT_NEAR(ReadCom("CONNECT", 40), 2.0, 1e-9);
    EXPECT_EQ(reading.MODEM, "AT DT 5551212\r\r\nCONNECT 1200\r\nxyz");
    EXPECT_FALSE(reading.MOREDATA);
    // The call leaves two trace entries, the target sought and then the result, so the second to
    // last is the search.
    EXPECT_EQ(Trace()[Trace().size() - 2], "READCOM SEEKING >>CONNECT<<");
    EXPECT_EQ(Trace().back(),
              "READCOM RETURNS >>AT DT 5551212{C/R}{C/R}CONNECT 1200{C/R}xyz<<(TARGET FOUND)");
    EXPECT_EQ(state.CTRLNAME[13], "\r");

    // What came after the target is left for the next call.
    EXPECT_NEAR(ReadCom("", 5), 5.0, 1e-9);
    // This call starts at t0 + 2, so LATER arrives one second into it, yet an empty target still
    // waits out all five seconds.
    EXPECT_EQ(reading.MODEM, "LATER");
    EXPECT_EQ(Trace().back(), "READCOM RETURNS >>LATER<<(TARGET FOUND)");
}

TEST_F(ReadcomTest, CharactersThatArrivedBeforeTheCallArePartOfItsResult) {
    sim.Inject(h.clock.Now(), "AT DT 5551212\r");
    h.clock.Advance(0.5);
    sim.Inject(h.clock.Now() + 10, "\r\nBUSY\r\n");
    // BUSY does not match the target, so the full 40 seconds pass; they count from the call, not
    // from the half second before it.
    EXPECT_NEAR(ReadCom("CONNECT", 40), 40.0, 1e-9);
    EXPECT_EQ(reading.MODEM, "AT DT 5551212\r\r\nBUSY\r\n");
    EXPECT_EQ(Trace().back(), "READCOM RETURNS >>AT DT 5551212{C/R}{C/R}BUSY{C/R}<<");
}

TEST_F(ReadcomTest, LongReplyComesInBoundedPiecesWithMoredata) {
    std::string reply;
    for (int i = 0; reply.size() < 999; ++i) reply += "LINE " + std::to_string(i) + " OF THE REPORT\r\n";
    reply.resize(999);
    // 999 characters and the closing control character make 1000. Three pieces of at most 256 hold
    // only 768, so a fourth call is needed; four pieces average 250, so a piece may run somewhat
    // past 240.
    sim.Inject(h.clock.Now() + 1, reply + "\x11");
    std::string got;
    int calls = 0;
    do {
        ReadCom("\x11", 6000);
        ++calls;
        EXPECT_LE(reading.MODEM.size(), 256u);
        // The pieces are joined in order and compared whole below, so a character lost or doubled
        // between two calls shows up.
        got += reading.MODEM;
    } while (reading.MOREDATA && calls < 10);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(got, reply + "\x11");
    EXPECT_EQ(Trace()[Trace().size() - 2], "READCOM SEEKING >>{CTRL Q}<<");
}

TEST_F(ReadcomTest, ASilentLineRunsTheTimeLimitOutAsleep) {
    long waits_before = h.clock.waits();
    auto wall = std::chrono::steady_clock::now();
    EXPECT_NEAR(ReadCom("CONNECT", 40), 40.0, 1e-9);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(), 1.0);
    EXPECT_LE(h.clock.waits() - waits_before, 3);  // slept through, no polling loop
    EXPECT_EQ(reading.MODEM, "");
    EXPECT_FALSE(reading.MOREDATA);
    EXPECT_EQ(Trace().back(), "READCOM RETURNS >><<");
}

TEST_F(ReadcomTest, NoCarrierEndsTheCallOnlyOnceItsCarriageReturnArrives) {
    // Needed for the carrier check: the same words are plain text while not on line, as the next
    // test shows.
    state.ONLINE = kYes;
    double t0 = h.clock.Now();
    sim.Inject(t0 + 1, "REPORT LINE\r\nNO CARRIER");
    sim.Inject(t0 + 5, "\r\n");
    EXPECT_EQ(Run([](AccessProgram& a) { a.line().READCOM("\x11", 6000); }), ProgramId::KRX0);
    // The closing {C/R} shows that the call ended on the text sent at t0 + 5, not when the words
    // came at t0 + 1.
    EXPECT_TRUE(Traced("READCOM FAILS >>REPORT LINE{C/R}NO CARRIER{C/R}<<"));
    EXPECT_TRUE(Shown("Connection has been lost"));
    Writes hangup = SentSince(t0 + 5 + 1);  // after the message's pause
    ASSERT_FALSE(hangup.empty());
    EXPECT_EQ(hangup.front().second, "\x04\r");
    EXPECT_FALSE(state.PORTOPEN);
    EXPECT_EQ(h.Text(12, 30, 20), "One Moment Please...");
}

TEST_F(ReadcomTest, NoCarrierIsOrdinaryTextWhileNotOnlineOrForATextTarget) {
    sim.Inject(h.clock.Now() + 1, "\r\nNO CARRIER\r\n");
    EXPECT_NEAR(ReadCom("\x11", 3), 3.0, 1e-9);  // not on line yet: collected like any text
    EXPECT_EQ(reading.MODEM, "\r\nNO CARRIER\r\n");
    state.ONLINE = kYes;
    sim.Inject(h.clock.Now() + 1, "\r\nNO CARRIER\r\n");
    EXPECT_NEAR(ReadCom("PROCEED", 15), 15.0, 1e-9);  // stripped copy: no carriage return to see
    EXPECT_EQ(reading.MODEM, "\r\nNO CARRIER\r\n");
}

TEST_F(ReadcomTest, EighthBitOfReceivedCharactersIsDropped) {
    sim.config().parity_bit = true;
    sim.Inject(h.clock.Now() + 1, "\r\nCONNECT 1200\r\n");
    EXPECT_NEAR(ReadCom("CONNECT", 40), 1.0, 1e-9);
    EXPECT_EQ(reading.MODEM, "\r\nCONNECT 1200\r\n");
    // Guards the test itself: if the transcript equalled the result, no eighth bit would have been
    // set and nothing dropped.
    EXPECT_NE(sim.transcript().Joined(sim::Flow::FromModem), reading.MODEM);  // the line carried them set
}

TEST_F(ReadcomTest, DebugShowsBothLinesAndAddsASecond) {
    h.G.DEBUG = kYes;
    sim.Inject(h.clock.Now() + 1, "OK\r\n");
    // One second until OK arrives plus the one that the debug display adds.
    EXPECT_NEAR(ReadCom("OK", 10), 2.0, 1e-9);
    EXPECT_EQ(h.Text(15, 1, 22), "READCOM SEEKING >>OK<<");
    EXPECT_EQ(h.Text(16, 1, 42), "READCOM RETURNS >>OK{C/R}<<(TARGET FOUND) ");
}

TEST_F(ReadcomTest, DeviceLostDuringTheWaitIsAFailure) {
    sim.Unplug(h.clock.Now() + 2);
    try {
        // Called without Run, so the LineFailure reaches the catch below.
        p.line().READCOM("CONNECT", 40);
        FAIL() << "no failure";
    } catch (const LineFailure& f) {
        EXPECT_EQ(f.code, FailureCode::DeviceIoError);
    }
}

// The keys answered while READCOM waits.
struct KeyCase {
    std::string key;
    // Empty when the key lets the wait go on.
    std::optional<ProgramId> ends_in;
    // An empty message means that none is checked.
    std::string message;
    bool hangs_up;
};

class ReadcomKeys : public ReadcomTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ReadcomKeys, KeysDuringTheWait) {
    const KeyCase& c = GetParam();
    double t0 = h.clock.Now();
    h.keys.At(t0 + 5).Press(c.key);
    std::optional<ProgramId> ended = Run([](AccessProgram& a) { a.line().READCOM("CONNECT", 40); });
    EXPECT_EQ(ended, c.ends_in);
    if (!c.message.empty()) {
        EXPECT_TRUE(Shown(c.message));
    }
    // The test sends nothing itself, so anything written since t0 counts as the hang-up.
    EXPECT_EQ(!SentSince(t0).empty(), c.hangs_up);
    if (!c.ends_in) {
        // The key at 5 seconds neither shortens the limit nor restarts it, which would give 45.
        EXPECT_NEAR(h.clock.Now() - t0, 40.0, 1e-9);  // the wait went on
    }
}

INSTANTIATE_TEST_SUITE_P(
    AnyKey, ReadcomKeys,
    ::testing::Values(KeyCase{"x", std::nullopt, "A key was pressed; if you wish to exit, press F9 or F10",
                              false},
                      KeyCase{key::F(1), std::nullopt, "Only F9 and F10 are valid here", false},
                      KeyCase{key::kUp, std::nullopt, "Only F9 and F10 are valid here", false},
                      KeyCase{key::F(10), ProgramId::KRX0, "", true},
                      KeyCase{key::F(9), ProgramId::End, "", true}),
    [](const auto& param_info) { return KeyTestName(param_info.param.key); });

}  // namespace
}  // namespace krx::test
