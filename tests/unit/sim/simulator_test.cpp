// The simulated modem and bureau: what they answer, when, and what the transcript keeps.
#include "sim/simulator.hpp"

#include <gtest/gtest.h>

#include "sim/bureau.hpp"
#include "sim/modem.hpp"
#include "sim/reports.hpp"

namespace krx::sim {
namespace {

Config Line() {
    Config c;
    // Eight milliseconds a character, which the echo test counts in. Tests that look only at
    // longer delays set it to 0, so that text arrives without line time of its own.
    c.char_time = 0.008;
    return c;
}

// Writes at time `at`, then takes everything that has arrived by `until`.
std::string Exchange(Simulator& s, double at, const std::string& bytes, double until) {
    // Time is whatever the caller passes in, so nothing here sleeps. Take also hands over text
    // left from before the write, so a test that wants only the new answer must have taken the
    // rest first.
    s.Write(at, bytes);
    return s.Take(until);
}

TEST(Modem, EchoesCommandsAndFramesResultsAtTheLineRate) {
    Simulator s(Line());
    s.Open(0, 1200);
    s.Write(0, "AT Z\r");
    // A character takes 8 ms to the modem and its echo 8 ms back.
    EXPECT_EQ(s.Waiting(0.0159), 0u);
    EXPECT_EQ(s.Take(0.016), "A");
    // The A has been taken; the T reached the modem at 0.016 and its echo is due 8 ms later.
    EXPECT_NEAR(s.NextTime(), 0.024, 1e-12);
    EXPECT_EQ(s.Take(0.048), "T Z\r");
    // The echo of the carriage return came at 0.048. The first character of the answer is due 100
    // ms after that, at 0.148, so just before it there must be nothing.
    EXPECT_EQ(s.Take(0.1479), "");
    EXPECT_EQ(s.Take(1), "\r\nOK\r\n");  // from 0.148: the answer delay after the carriage return

    // A register query gives two framed results: the value in three digits, then OK.
    EXPECT_EQ(Exchange(s, 2, "AT S1?\r", 3), "AT S1?\r\r\n000\r\n\r\nOK\r\n");
    EXPECT_EQ(Exchange(s, 4, "AT Y\r", 5), "AT Y\r\r\nERROR\r\n");
    EXPECT_EQ(Exchange(s, 6, "++++AT H\r", 7), "++++AT H\r\r\nOK\r\n");  // noise before AT is ignored
    EXPECT_EQ(Exchange(s, 8, "hello\r", 9), "hello\r");                  // not a command: no answer
}

TEST(Modem, SilentModemGivesNothing) {
    Config c = Line();
    c.silent = true;
    Simulator s(c);
    s.Open(0, 1200);
    // Not even the echo comes back, and asking for echo and result codes with E1 Q0 does not wake
    // the modem.
    EXPECT_EQ(Exchange(s, 0, "AT Z\rAT E1 Q0\rAT S1?\r", 5), "");
}

TEST(Modem, DialAttemptsEndAsScripted) {
    Config c = Line();
    c.char_time = 0;
    // Each dial uses up one entry. The third attempt below finds the list used up and connects.
    c.dial_results = {DialResult::Busy, DialResult::NoCarrier};
    Simulator s(c);
    s.Open(0, 1200);
    EXPECT_EQ(Exchange(s, 0, "AT DT 5551212\r", 60), "AT DT 5551212\r\r\nBUSY\r\n");
    EXPECT_EQ(Exchange(s, 60, "AT DP 5551212\r", 120), "AT DP 5551212\r\r\nNO CARRIER\r\n");
    s.Write(120, "AT DT 5551212\r");
    // With no line time the echo is there at once, while CONNECT must wait for the whole connect
    // delay.
    EXPECT_EQ(s.Take(120 + c.connect_delay - 0.01), "AT DT 5551212\r");
    EXPECT_EQ(s.Take(130), "\r\nCONNECT 1200\r\n");
    EXPECT_TRUE(s.Carrier());
    EXPECT_EQ(s.modem().dials(), 3);

    // A character while dialling aborts the call.
    Simulator t(c);
    t.Open(0, 1200);
    t.Write(0, "AT DT 1\r");
    EXPECT_EQ(Exchange(t, 2, "A", 3), "AT DT 1\r\r\nNO CARRIER\r\n");
    EXPECT_FALSE(t.Carrier());
}

TEST(Modem, EscapeNeedsThreePlusesWithinTheGuardTimeAndSilenceAround) {
    Config c = Line();
    c.char_time = 0;
    c.online_at_open = true;
    Simulator s(c);
    s.Open(0, 1200);
    // Takes the CONNECT text away, so that the checks below see only what the pluses cause.
    s.Take(1);
    // The pluses are 1.4 seconds apart, so no three of them make an escape, though there are four.
    for (double t : {10.0, 11.4, 12.8, 14.2}) s.Write(t, "+");  // too far apart: data for the bureau
    EXPECT_EQ(s.Take(20), "");
    EXPECT_EQ(s.modem().mode(), Modem::Mode::Online);
    for (double t : {30.0, 30.3, 30.6}) s.Write(t, "+");
    // The last plus came at 30.6. At 31.5 only 0.9 seconds of silence have passed, too few for the
    // escape; by 32 it is complete. An OK at once would mean that the silence afterwards is not
    // being asked for.
    EXPECT_EQ(s.Take(31.5), "");
    EXPECT_EQ(s.Take(32), "\r\nOK\r\n");
    EXPECT_EQ(s.modem().mode(), Modem::Mode::OnlineCommand);
    // The escape left the carrier up; it is this command that drops it.
    EXPECT_EQ(Exchange(s, 33, "AT H\r", 34), "AT H\r\r\nOK\r\n");
    EXPECT_FALSE(s.Carrier());
}

TEST(Bureau, SignOnLogInAndHangUp) {
    Config c = Line();
    c.char_time = 0;
    c.online_at_open = true;
    c.member = "1234567";
    c.security_code = "4321";
    // Refuses one login whatever it holds, so the first attempt below fails with the right code.
    // The second fails on its wrong code, and the third shows that the count is used up.
    c.reject_logins = 1;
    Simulator s(c);
    s.Open(0, 1200);
    EXPECT_EQ(s.Take(1), "\r\nCONNECT 1200\r\n");
    EXPECT_EQ(Exchange(s, 1, "\r", 2), c.signon_prompt);
    // A carriage return alone is no login: it brings the retry prompt and does not use up the
    // forced refusal.
    EXPECT_EQ(Exchange(s, 2, "\r", 3), c.retry_prompt);
    EXPECT_EQ(Exchange(s, 3, "1234567-4321,AB,1.\r\x13", 4),
              c.reject_text + c.retry_prompt);  // the forced one
    EXPECT_EQ(Exchange(s, 4, "1234567-9999,AB,1.\r\x13", 5), c.reject_text + c.retry_prompt);  // wrong code
    EXPECT_EQ(Exchange(s, 5, "1234567-4321,AB,1.\r\x13", 6), c.accept_text);
    EXPECT_EQ(s.bureau().state(), Bureau::State::LoggedIn);
    // CTRL-S ends the request. The carriage return after it must neither bring a second reply nor
    // become part of the request.
    EXPECT_EQ(Exchange(s, 6, "DTEC-123-45-6789.\x13\r", 7), BureauReply("DTEC-123-45-6789.", c));
    EXPECT_EQ(Exchange(s, 7, "\x04\r", 8), "\r\nNO CARRIER\r\n");
    EXPECT_FALSE(s.Carrier());
    // Wake-ups, logins and the CTRL-D that hung up are not kept as requests.
    EXPECT_EQ(s.bureau().requests(), std::vector<std::string>{"DTEC-123-45-6789."});
}

TEST(Bureau, CarrierDropsMidReplyWhenAsked) {
    Config c = Line();
    c.char_time = 0;
    c.online_at_open = true;
    // The count includes the line end that opens the reply: CR, LF and the eight characters of
    // "REQUEST " make ten.
    c.drop_in_reply = 10;
    Simulator s(c);
    s.Open(0, 1200);
    s.Write(0, "\r");
    s.Write(1, "X-Y,Z,1.\r\x13");
    // Takes the prompts and the answer to the login away, so that only the cut reply is compared.
    s.Take(2);
    EXPECT_EQ(Exchange(s, 2, "REQUEST\x13", 5),
              "\r\nREQUEST \r\nNO CARRIER\r\n");  // ten characters, then the line drops
}

TEST(Bureau, CarrierDropsInALaterReplyWhenAsked) {
    Config c = Line();
    c.char_time = 0;
    c.online_at_open = true;
    c.drop_in_reply = 10;
    // One reply goes through whole before the drop applies, so FIRST is answered in full and
    // SECOND is cut after ten characters.
    c.drop_after_replies = 1;
    Simulator s(c);
    s.Open(0, 1200);
    s.Write(0, "\r");
    s.Write(1, "X-Y,Z,1.\r\x13");
    s.Take(2);
    EXPECT_EQ(Exchange(s, 2, "FIRST\x13", 5), BureauReply("FIRST", c));
    EXPECT_EQ(Exchange(s, 5, "SECOND\x13", 8), "\r\nREQUEST \r\nNO CARRIER\r\n");
}

TEST(Transcript, SecurityCodeIsMaskedInTheLogInTextAndItsEcho) {
    Config c = Line();
    c.char_time = 0;
    Simulator s(c);
    s.Open(0, 1200);
    s.Write(0, "AT DT 555-1212\r");       // a modem command keeps its hyphen's digits
    s.Write(60, "1234567-4321,AB,1.\r");  // the modem is in command mode: it echoes the text back
    s.Take(61);
    std::string log = s.transcript().Render();
    EXPECT_NE(log.find("AT DT 555-1212{CR}"), std::string::npos);
    EXPECT_NE(log.find("to modem    1234567-****,AB,1.{CR}"), std::string::npos) << log;
    // Looks through the whole log, so the code must be masked in the echo as well as in what was
    // sent.
    EXPECT_EQ(log.find("4321"), std::string::npos) << log;

    Config clear = c;
    clear.record_secrets = true;
    Simulator t(clear);
    t.Open(0, 1200);
    t.Write(0, "1234567-4321,AB,1.\r");
    EXPECT_EQ(t.transcript().Sent(), "1234567-4321,AB,1.\r");
}

TEST(Simulator, SlowBurstsAndParityBit) {
    Config c = Line();
    c.char_time = 0.01;
    c.burst_chars = 4;
    c.burst_pause = 0.5;
    c.parity_bit = true;
    Simulator s(c);
    s.Open(0, 1200);
    // The first four characters arrive from 1.01 to 1.04. After the pause of 0.5 seconds the rest
    // come between 1.5 and 1.6.
    s.Inject(1, "ABCDEFGH");
    // The eighth bit is set on each of these characters, whatever its count of ones: A (0x41, two
    // ones) becomes 0xC1 and C (0x43, three ones) becomes 0xC3.
    EXPECT_EQ(s.Take(1.04), "\xC1\xC2\xC3\xC4");
    EXPECT_EQ(s.Take(1.5), "");
    EXPECT_EQ(s.Take(1.6), "\xC5\xC6\xC7\xC8");
}

TEST(Simulator, ClosingThePortDropsTheLineAndWhatWasNotRead) {
    Config c = Line();
    c.char_time = 0;
    c.online_at_open = true;
    Simulator s(c);
    s.Open(0, 1200);
    s.Close(1);
    EXPECT_FALSE(s.Carrier());
    // The CONNECT text was never taken; closing must throw it away, or the next opening would read
    // it.
    EXPECT_EQ(s.Waiting(2), 0u);
    s.Open(3, 2400);
    EXPECT_EQ(s.openings(), 2);
    EXPECT_EQ(s.transcript().Count("port closed (DTR down)"), 1);
}

TEST(Options, ReadKrxBureauOptions) {
    Config c;
    // An empty result means that the options were taken; otherwise it is the message to show.
    EXPECT_EQ(
        ParseOptions({"--member", "1234567", "--code", "4321", "--busy", "2", "--connect-delay", "3",
                      "--silent", "--reject", "1", "--burst", "8:0.25", "--no-signon", "--log", "x.log"},
                     c),
        "");
    EXPECT_EQ(c.member, "1234567");
    EXPECT_EQ(c.security_code, "4321");
    EXPECT_EQ(c.dial_results, (std::vector<DialResult>{DialResult::Busy, DialResult::Busy}));
    EXPECT_EQ(c.connect_delay, 3);
    EXPECT_TRUE(c.silent);
    EXPECT_EQ(c.reject_logins, 1);
    EXPECT_EQ(c.burst_chars, 8);
    EXPECT_EQ(c.burst_pause, 0.25);
    // This is what --no-signon sets: -1 wake-ups to ignore.
    EXPECT_EQ(c.ignore_wakeups, -1);
    EXPECT_EQ(c.log_file, "x.log");
    // The list replaces the two busy attempts set by --busy above; it is not added to them.
    EXPECT_EQ(ParseOptionText("--dial busy,no-answer,connect", c), "");
    EXPECT_EQ(c.dial_results,
              (std::vector<DialResult>{DialResult::Busy, DialResult::NoAnswer, DialResult::Connect}));
    EXPECT_EQ(ParseOptionText("--long-reply 3000 --form-feeds --controls --no-end-mark", c), "");
    EXPECT_EQ(c.reply_min_chars, 3000u);
    EXPECT_TRUE(c.reply_form_feeds && c.reply_controls && !c.reply_end_mark);
    EXPECT_EQ(ParseOptionText("--frobnicate", c), "unknown option --frobnicate");
    EXPECT_EQ(ParseOptionText("--busy", c), "--busy needs N");
    EXPECT_EQ(ParseOptionText("--dial busy,later", c), "unknown dial result later");
}

// Numbers beyond what the simulator can do are refused with the option and the range, never taken
// (a billion busy attempts would take all memory); the largest of each range is taken.
TEST(Options, NumbersOutsideTheirRangeAreRefused) {
    struct Case {
        const char* text;
        const char* refusal;
    } cases[] = {
        {"--busy 1e12", "--busy needs a whole number from 0 to 1000, not \"1e12\""},
        {"--busy 2.5", "--busy needs a whole number from 0 to 1000, not \"2.5\""},
        {"--busy -1", "--busy needs a whole number from 0 to 1000, not \"-1\""},
        {"--busy nan", "--busy needs a whole number from 0 to 1000, not \"nan\""},
        {"--reject 1001", "--reject needs a whole number from 0 to 1000, not \"1001\""},
        {"--ignore-wakeups -2", "--ignore-wakeups needs a whole number from -1 to 1000, not \"-2\""},
        {"--long-reply 1e9", "--long-reply needs a whole number from 0 to 10000000, not \"1e9\""},
        {"--drop-in-reply 3000000000",
         "--drop-in-reply needs a whole number from -1 to 10000000, not \"3000000000\""},
        {"--connect-delay inf", "--connect-delay needs seconds from 0 to 3600, not \"inf\""},
        {"--char-time 60", "--char-time needs seconds from -1 to 10, not \"60\""},
        {"--burst 5:1e9", "--burst needs seconds from 0 to 3600, not \"1e9\""},
        {"--burst 1e12:1", "--burst needs a whole number from 0 to 10000000, not \"1e12\""},
        {"--busy 1000 --reject 1000 --ignore-wakeups -1 --long-reply 10000000 --connect-delay 3600", ""},
    };
    for (const auto& c : cases) {
        // A new configuration for each text, so that no case rests on what an earlier one set.
        Config config;
        EXPECT_EQ(ParseOptionText(c.text, config), c.refusal) << c.text;
    }
}

}  // namespace
}  // namespace krx::sim
