// Terminal mode: the operator types to the bureau (or to the modem) until CTRL-S, the program shows
// what comes back until CTRL-Q, and so on until F9 or F10; F1 switches the printed copy.
#include "tests/unit/access/call_fixture.hpp"

namespace krx::test {
namespace {

class Terminal : public CallTest {
  protected:
    Terminal() { h.G.ACCESS = "KSR"; }
    // The access form: code and initials, then "Use computer to log in" and "Auto CTRL-S".
    void Form(const std::string& login, const std::string& auto_ctrl_s) {
        TypeForm();
        h.keys.At(3).Type(login + "\r").At(4).Type(auto_ctrl_s + "\r");
    }
    // What the program wrote after the log-in and before the hang-up, one chunk per key, with the
    // time of each.
    Writes TypedAt() const {
        Writes out;
        double from = SentAt("\x13") + 1e-6;
        for (const auto& [t, bytes] : SentSince(from)) {
            if (bytes == "\x04\r") break;
            out.emplace_back(from + t, bytes);
        }
        return out;
    }
    std::vector<std::string> Typed() const {
        std::vector<std::string> out;
        for (const auto& [t, bytes] : TypedAt()) out.push_back(bytes);
        return out;
    }
    bool OnScreen(int row, const std::string& start) const {
        for (const auto& [time, screen] : h.frames)
            if (screen.RowText(row).starts_with(start)) return true;
        return false;
    }
};

TEST_F(Terminal, LoggedInWithAutoCtrlSEnterEndsTheTypingAndTheReplyFollows) {
    Form("", "Y");
    h.keys.At(100).Type("DTEC-123-45-6789.\r").At(200).Press(key::F(10));
    EXPECT_EQ(Call().started, (std::vector<ProgramId>{ProgramId::KRX4, ProgramId::KRX0}));
    EXPECT_EQ(sim.bureau().logins_accepted(), 1);
    std::vector<std::string> keys;
    for (char c : std::string("DTEC-123-45-6789.")) keys.emplace_back(1, c);
    keys.emplace_back("\x13");  // Enter sends CTRL-S alone
    EXPECT_EQ(Typed(), keys);
    EXPECT_EQ(sim.bureau().requests(), std::vector<std::string>{"DTEC-123-45-6789."});

    std::string reply = Reply("DTEC-123-45-6789.");
    std::vector<std::string> printed = {" ", "DTEC-123-45-6789.{CTRL S}"};
    for (const auto& l : ReplyLines(reply)) printed.push_back(l);
    EXPECT_EQ(Printed(), printed);

    // The terminal screen: the prompt, the labels, the typed line and the reply under it.
    bool screen = false;
    for (const auto& [time, s] : h.frames)
        screen |= s.Text(1, 1, 7) == "PROCEED" && s.Text(25, 1, 8) == "(PRINT) " &&
                  s.Text(25, 14, 53) == "F10=Return to Menu; F9=Exit; F1=toggle PRINTER output" &&
                  s.RowText(2).starts_with("DTEC-123-45-6789. ") &&
                  s.RowText(4).starts_with("DTEC SEARCH ") &&
                  s.RowText(5).starts_with("SOCIAL SECURITY NUMBER 123-45-6789");
    EXPECT_TRUE(screen);
    EXPECT_TRUE(ShownOnRow(25, "Terminating Connection"));
    EXPECT_TRUE(PortClosedBeforeTheEnd());
}

TEST_F(Terminal, WithoutAutoCtrlSEnterSendsACarriageReturnAndCtrlSEndsTheTyping) {
    Form("", "");
    h.keys.At(100).Type("HELLO\rWORLD\x13").At(200).Press(key::F(10));
    Call();
    EXPECT_EQ(Typed(),
              (std::vector<std::string>{"H", "E", "L", "L", "O", "\r", "W", "O", "R", "L", "D", "\x13"}));
    EXPECT_EQ(sim.bureau().requests(), std::vector<std::string>{"HELLO\rWORLD"});
    EXPECT_TRUE(OnScreen(2, "HELLO "));
    EXPECT_TRUE(OnScreen(3, "WORLD{CTRL S}"));
    EXPECT_EQ(Printed().at(1), "HELLO");
    EXPECT_EQ(Printed().at(2), "WORLD{CTRL S}");
    EXPECT_EQ(Printed().at(4), "REQUEST RECEIVED: HELLO");
}

TEST_F(Terminal, WithoutLogInTheModemsAnswerShowsAtOnceAndF10EndsTheWaitForAnEndMark) {
    Form("N", "");
    // The modem never sends CTRL-Q; a letter typed during the wait waits for the typing.
    h.keys.At(100).Type("AT I\r\x13").At(150).Type("Z").At(300).Press(key::F(10));
    Call();
    EXPECT_TRUE(Shown("You are connected to your modem"));
    EXPECT_EQ(sim.transcript().Sent().substr(0, 6), "AT I\r\x13");  // no modem check, no dialling, no log-in
    EXPECT_EQ(sim.bureau().logins_accepted(), 0);
    // The answer is on the screen, under the modem's echo, as soon as its line has come in.
    double answered = ArrivalOf("SIMULATED MODEM", "MODEM");
    ASSERT_GT(answered, 100);
    EXPECT_LT(FirstShown(5, "KRX-BUREAU SIMULATED MODEM"), answered + 0.1);
    // F10 ends the wait at once and hangs up; the letter was never sent.
    EXPECT_EQ(Render(SentSince(SentAt("\x04\r"))), Render(HangUpBytes()));
    EXPECT_NEAR(SentAt("\x04\r"), 300, 1e-6);
    EXPECT_EQ(SentAt("Z"), -1);
    // Printed as it came too: the typed passage, then the modem's echo and answer.
    EXPECT_EQ(Printed(), (std::vector<std::string>{" ", "AT I", "{CTRL S}", "AT I", "",
                                                   "KRX-BUREAU SIMULATED MODEM", "", "OK", "{CTRL S}"}));
    EXPECT_TRUE(PortClosedBeforeTheEnd());
}

TEST_F(Terminal, F9DuringTheWaitForAnAnswerHangsUpAndEndsTheSystem) {
    Form("N", "");
    h.keys.At(100).Type("AT\r\x13").At(200).Press(key::F(9));
    RunResult r = Call();
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX4}));
    EXPECT_EQ(Render(SentSince(SentAt("\x04\r"))), Render(HangUpBytes()));
    EXPECT_NEAR(SentAt("\x04\r"), 200, 1e-6);
    EXPECT_FALSE(sim.is_open());
}

TEST_F(Terminal, ManualDiallingLogsInWhateverTheLogInQuestionSays) {
    h.G.AUTODIAL = "N";
    sim.config().online_at_open = true;
    Form("N", "Y");
    h.keys.At(20).Type(" ").At(100).Press(key::F(10));
    Call();
    EXPECT_EQ(sim.transcript().Sent().substr(0, 2), "\r\r");
    EXPECT_EQ(sim.bureau().logins_accepted(), 1);
    EXPECT_FALSE(Shown("You are connected to your modem"));
}

TEST_F(Terminal, F1SwitchesPrintingOffAndOnAndTextTypedMeanwhileIsPrintedWithTheNextPassage) {
    Form("", "Y");
    h.keys.At(100).Press(key::F(1)).Type("ONE\r").At(200).Press(key::F(1)).Type("TWO\r").At(300).Press(
        key::F(10));
    Call();
    EXPECT_EQ(sim.bureau().requests(), (std::vector<std::string>{"ONE", "TWO"}));
    std::vector<std::string> printed = {" ", "ONE{CTRL S}TWO{CTRL S}"};
    for (const auto& l : ReplyLines(Reply("TWO"))) printed.push_back(l);
    EXPECT_EQ(Printed(), printed);
    bool blank = false, back = false;
    for (const auto& [time, s] : h.frames) {
        blank |= time > 100 && time < 200 && s.Text(25, 1, 13) == std::string(13, ' ');
        back |= time > 200 && s.Text(25, 1, 9) == "(PRINT)  ";
    }
    EXPECT_TRUE(blank);
    EXPECT_TRUE(back);
}

// The printer holds its lines: what the typing printed must be out before the program waits for the
// next key, however long the operator takes.
TEST_F(Terminal, WhatIsPrintedIsWrittenOutBeforeTheProgramWaitsForTheNextKey) {
    h.printers.buffered[1] = true;
    Form("", "");
    std::string line(69, 'A');
    h.keys.At(100)
        .Type(line + "\r" + line + "\r" + line + "\r")
        .At(900)
        .Type("B\x13")
        .At(1000)
        .Press(key::F(10));
    std::vector<std::string> printed_at_900;
    auto record = h.keys.on_key;
    h.keys.on_key = [&](const std::string& k) {
        record(k);
        if (k == "B") printed_at_900 = Printed();
    };
    Call();
    // Past 200 characters typed, the lines ended so far went to the printer; the third waits for its
    // end with the rest of the passage.
    EXPECT_EQ(printed_at_900, (std::vector<std::string>{" ", line, line}));
    EXPECT_EQ(Printed().at(3), line);
    EXPECT_EQ(Printed().at(4), "B{CTRL S}");
}

TEST_F(Terminal, BackspaceSendsAnAsteriskAndCaretTwoCarriageReturns) {
    Form("", "Y");
    h.keys.At(100).Type("AB\b^C\r").At(200).Press(key::F(10));
    Call();
    Writes typed = TypedAt();
    ASSERT_FALSE(typed.empty());
    double t = typed[0].first;
    for (auto& [time, bytes] : typed) time -= t;
    EXPECT_EQ(Render(typed), Render({{0, "A"}, {0, "B"}, {0, "*"}, {0, "\r\r"}, {4, "C"}, {4, "\x13"}}));
    EXPECT_TRUE(OnScreen(2, "A  "));  // the B erased
    EXPECT_EQ(Printed().at(1), "AB*");
    EXPECT_EQ(Printed().at(2), "C{CTRL S}");
}

// With printing off only the most recent 4,000 typed characters are kept, and never printed while
// printing is off; switched on again, the next end of typing prints what was kept.
TEST_F(Terminal, TextTypedWithPrintingOffKeepsOnlyTheLast4000CharactersAndIsNeverPrintedMeanwhile) {
    Form("", "Y");
    std::string lots;
    for (int i = 0; i < 4100; ++i) lots += static_cast<char>('a' + i % 26);
    h.keys.At(100).Press(key::F(1)).Type(lots).At(200).Press(key::F(1)).Type("\r").At(400).Press(key::F(10));
    Call();
    std::string typed;
    for (size_t i = 1; i < Printed().size() && !Printed()[i].empty(); ++i) {
        EXPECT_LE(Printed()[i].size(), 2000u);
        typed += Printed()[i];
    }
    EXPECT_EQ(typed, lots.substr(100) + "{CTRL S}");
    EXPECT_EQ(TimesShown("Printing is off: only the last 4000 characters typed are kept"), 1);
    EXPECT_TRUE(OnScreen(25, "             F10=Return to Menu; F9=Exit; F1=toggle PRINTER output"));
}

TEST_F(Terminal, TextTypedWithPrintingOffToTheEndIsNeverPrinted) {
    Form("", "Y");
    h.record_frames = false;
    h.keys.At(100).Press(key::F(1)).Type(std::string(4100, 'x') + "\r").At(200).Press(key::F(10));
    Call();
    EXPECT_EQ(Printed(), std::vector<std::string>{" "});
}

TEST_F(Terminal, LongReplyIsShownWholeBeforeTheTypingGoesOn) {
    sim.config().reply_min_chars = 3000;
    Form("", "Y");
    h.keys.At(100).Type("DTEC-123-45-6789.\r").At(105).Type("Z").At(300).Press(key::F(10));
    Call();
    std::string reply = Reply("DTEC-123-45-6789.");
    ASSERT_GE(reply.size(), 3000u);
    std::vector<std::string> printed = {" ", "DTEC-123-45-6789.{CTRL S}"};
    for (const auto& l : ReplyLines(reply)) printed.push_back(l);
    EXPECT_EQ(Printed(), printed);
    Writes typed = TypedAt();
    ASSERT_FALSE(typed.empty());
    EXPECT_EQ(typed.back().second, "Z");
    EXPECT_NEAR(typed.back().first, ReplyEnd("DTEC SEARCH"), 1e-6);
    EXPECT_TRUE(OnScreen(22, "END OF DTEC REPORT"));
}

}  // namespace
}  // namespace krx::test
