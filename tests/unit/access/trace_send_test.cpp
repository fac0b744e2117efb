// The display table, the trace and its 249-entry bound, the progress line, and SEND: the bytes on the
// line and the trace line of each kind of text.
#include "tests/unit/access/line_fixture.hpp"

namespace krx::test {
namespace {

// Codes 8, 10, 0 and 127 have empty entries, so text shown through the table loses those
// characters without a trace, while 13 keeps a real carriage return.
TEST(DisplayTable, NamesEveryControlCharacter) {
    CtrlNames t = BuildCtrlNames();
    const std::pair<int, std::string> cases[] = {
        {1, "{CTRL A}"},  {4, "{CTRL D}"}, {17, "{CTRL Q}"}, {19, "{CTRL S}"}, {26, "{CTRL Z}"},
        {12, "{CTRL L}"}, {8, ""},         {10, ""},         {0, ""},          {127, ""},
        {13, "\r"},       {27, "{esc}"},   {28, "{FS}"},     {29, "{GS}"},     {30, "{RS}"},
        {31, "{US}"},     {32, " "},       {126, "~"},
    };
    for (const auto& [code, entry] : cases) EXPECT_EQ(t[code], entry) << "code " << code;

    // Code 1 becomes its name, 8, 10 and 127 vanish, the carriage return stays and 27 becomes
    // {esc}.
    std::string text = "A\x01\b\n\r\x1b\x7f~";
    ShowControls(text, t);
    EXPECT_EQ(text, "A{CTRL A}\r{esc}~");
    // StripControls takes no table and also drops the carriage return that ShowControls keeps.
    std::string stripped = "\r\nPLEASE\x13 SIGN-ON\x7f\r\n";
    StripControls(stripped);
    EXPECT_EQ(stripped, "PLEASE SIGN-ON");
}

TEST_F(LineTest, TraceKeepsAtMost249EntriesPerCall) {
    // Entries count from 1. Of 260 calls the last 11 are dropped instead of overwriting older
    // entries, and TRACENEXT rests at 250, one past the last kept.
    for (int i = 1; i <= 260; ++i) p.trace().AddTrace("event " + std::to_string(i));
    EXPECT_EQ(h.G.TRACE[1], "event 1");
    EXPECT_EQ(h.G.TRACE[249], "event 249");
    EXPECT_EQ(h.G.TRACE[250], "");
    EXPECT_EQ(state.TRACENEXT, 250);
}

TEST_F(LineTest, ProgressLineIsCentredErasedAndTraced) {
    // The cursor is parked away from the progress row so the later checks can tell that
    // ShowProgress puts it back.
    h.con.Locate(7, 9);
    // This text is 61 characters wide, so its ends would stick out on both sides of the 41 that
    // follow if the row were not erased. The 39 spare columns then split into 19 before and 20
    // after.
    p.trace().ShowProgress("Opening Communications Port 1 at 1200 Baud and more text here");
    std::string text41(41, 'x');
    p.trace().ShowProgress(text41);
    EXPECT_EQ(h.Row(13), std::string(19, ' ') + text41 + std::string(20, ' '));
    EXPECT_EQ(h.con.Row(), 7);
    EXPECT_EQ(h.con.Col(), 9);
    EXPECT_EQ(h.G.TRACE[2], "STATUS=" + text41);

    state.PROGRESSROW = 25;
    p.trace().ShowProgress("Receiving");
    EXPECT_EQ(h.Text(25, 36, 9), "Receiving");
}

TEST_F(LineTest, SendWritesTheTextAndTracesIt) {
    OpenPort();
    double t0 = h.clock.Now();
    struct Case {
        std::string text;
        LineEnd end;
        std::string on_line, traced;
    };
    // LineEnd::Yes adds a carriage return to the line but not to the trace. An empty text is
    // traced as {nil}, and a text that is one control character by its code.
    const Case cases[] = {
        {"AT Z", LineEnd::Yes, "AT Z\r", "SEND >>AT Z<<"},
        {"+", LineEnd::No, "+", "SEND >>+<<"},
        {"", LineEnd::Yes, "\r", "SEND >>{nil}<<"},
        {"\r", LineEnd::No, "\r", "SEND >>CONTROL CHARACTER; ASC= 13<<"},
        {"\x04", LineEnd::Yes, "\x04\r", "SEND >>CONTROL CHARACTER; ASC= 4<<"},
        // Control characters after the first one stay raw in the trace.
        {"ARDT.\x13", LineEnd::Yes, "ARDT.\x13\r", "SEND >>ARDT.\x13<<"},
    };
    for (const auto& c : cases) {
        size_t before = Trace().size();
        ASSERT_FALSE(Run([&](AccessProgram& a) { a.line().SEND(c.text, c.end); }));
        EXPECT_EQ(SentSince(t0).back().second, c.on_line) << c.traced;
        ASSERT_EQ(Trace().size(), before + 1);
        EXPECT_EQ(Trace().back(), c.traced);
    }
}

TEST_F(LineTest, SendMasksTheSecurityCodeInTraceAndDebugDisplay) {
    h.G.DEBUG = kYes;
    OpenPort();
    sim.config().record_secrets = true;  // the line itself carries the code
    double t0 = h.clock.Now();
    // The mask start counts from 0: the seven digits and the dash fill positions 0 to 7, so
    // Mask{8, 4} covers 4321.
    ASSERT_FALSE(Run([](AccessProgram& a) {
        a.line().SEND("1234567-4321,AB,1.", LineEnd::Yes, Mask{8, 4});
    }));
    EXPECT_EQ(SentSince(t0).back().second, "1234567-4321,AB,1.\r");
    EXPECT_EQ(Trace().back(), "SEND >>1234567-****,AB,1.<<");
    // The traced text is 27 characters long; the 28th column is read to show that nothing follows
    // it.
    EXPECT_EQ(h.Text(14, 1, 28), "SEND >>1234567-****,AB,1.<< ");
    EXPECT_EQ(h.con.Row(), 15);  // shown with a line end
}

TEST_F(LineTest, SendWithoutAnOpenPortIsAFailure) {
    // FAIL leaves the test at once, so a SEND that returns normally cannot pass, and an exception
    // of another type is not caught here.
    try {
        p.line().SEND("AT Z");
        FAIL() << "no failure";
    } catch (const LineFailure& f) {
        EXPECT_EQ(f.code, FailureCode::DeviceUnavailable);
    }
}

}  // namespace
}  // namespace krx::test
