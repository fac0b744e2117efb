// Whole calls of every access kind: the requests on the line with their waits, each request printed
// above its reply, the progress line, and the order of the work.
#include "tests/unit/access/call_fixture.hpp"

namespace krx::test {
namespace {

// The tests here compare three records of a call: the requests the bureau took in, the times and
// bytes written to the modem, and the printed lines. Expected times are derived from when the
// simulated replies arrive, measured from the first request, so they hold for any length of
// dialling and log-in. Expected print is built by passing requests and the bureau's own replies
// through the same line splitting. The parameterized tests at the end repeat this for long replies
// and for the order of work of each access kind.
const std::string kSmith =
    "NM-SMITH,JOHN.\rCA-12,MAIN ST,APT 4,SPRINGFIELD,IL,62701.\rES-ACME CORP,CLERK.\r"
    "ID-SSS-123-45-6789,BDS-01/02/60.\r";

// The carriage returns that end request lines split them just as they split a reply, so one
// function serves both.
std::vector<std::string> Lines(const std::string& request) { return ReplyLines(request); }

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(CallTest, CreditInquiriesOneAfterTheOtherEachAfterTheLastReply) {
    ClientRecord doe = Consumer("DOE", "JANE");
    // Without a birth date the age is used, which makes the second identification line differ in
    // form as well as in name.
    doe[6] = "";
    doe[7] = "45";
    PostClients({Consumer("SMITH", "JOHN"), doe});
    TypeForm();
    EXPECT_EQ(Call().started, (std::vector<ProgramId>{ProgramId::KRX4, ProgramId::KRX0}));

    std::string doe_request =
        "NM-DOE,JANE.\rCA-12,MAIN ST,APT 4,SPRINGFIELD,IL,62701.\rES-ACME CORP,CLERK.\r"
        "ID-SSS-123-45-6789,AGE-45.\r";
    // The bureau's record leaves out the CTRL-S that ends an inquiry; the timed list below
    // includes it.
    EXPECT_EQ(sim.bureau().requests(), (std::vector<std::string>{kSmith, doe_request}));

    // Each line a second after the one before, CTRL-S a second after the last; the next inquiry
    // three seconds after the reply's end mark came in, the hang-up three seconds after the last.
    double t0 = SentAt("NM-SMITH");
    double first = ReplyEnd("SMITH, JOHN") - t0, second = ReplyEnd("DOE, JANE") - t0;
    Writes expected = {{0, "NM-SMITH,JOHN.\r"},
                       {1, "CA-12,MAIN ST,APT 4,SPRINGFIELD,IL,62701.\r"},
                       {2, "ES-ACME CORP,CLERK.\r"},
                       {3, "ID-SSS-123-45-6789,BDS-01/02/60.\r"},
                       {4, "\x13"}};
    Writes lines = {{0, "NM-DOE,JANE.\r"},
                    {1, "CA-12,MAIN ST,APT 4,SPRINGFIELD,IL,62701.\r"},
                    {2, "ES-ACME CORP,CLERK.\r"},
                    {3, "ID-SSS-123-45-6789,AGE-45.\r"},
                    {4, "\x13"}};
    // If the first reply ends at 40, the second inquiry's name line goes out at 43 and its CTRL-S
    // at 47.
    for (const auto& [t, bytes] : lines) expected.emplace_back(first + 3 + t, bytes);
    for (const auto& [t, bytes] : HangUpBytes()) expected.emplace_back(second + 3 + t, bytes);
    EXPECT_EQ(Render(SentSince(t0)), Render(expected));

    EXPECT_EQ(Printed(), Concat({{" "},
                                 Lines(kSmith),
                                 ReplyLines(Reply(kSmith)),
                                 Lines(doe_request),
                                 ReplyLines(Reply(doe_request))}));
    EXPECT_TRUE(ShownOnRow(13, "Transmitting JOHN SMITH"));
    EXPECT_TRUE(ShownOnRow(13, "Transmitting JANE DOE"));
    EXPECT_TRUE(ShownOnRow(13, "Receiving"));
    // The comma split of the street must not be written back to the table, or a second call would
    // build its request from altered fields.
    EXPECT_EQ(h.G.CLIENT[1][14], "MAIN ST,APT 4");
    EXPECT_TRUE(PortClosedBeforeTheEnd());
}

TEST_F(CallTest, PrinterZeroScrollsTheRepliesOverTheScreenWithProgressOnTheStatusRow) {
    h.G.PRINTER = "0";
    // Only a reply longer than the screen forces the scrolling that this test is about.
    sim.config().reply_min_chars = 3000;  // more lines than the screen has
    PostClients({Consumer("SMITH", "JOHN")});
    TypeForm();
    Call();
    // The report's last line and the empty line after it scrolled up above the cursor on row 24,
    // the title long gone.
    bool scrolled = false;
    // Both conditions must hold in the same frame: the report's end on row 22, and row 1 without
    // the screen number.
    for (const auto& [time, screen] : h.frames)
        scrolled |= screen.RowText(22).starts_with("END OF REPORT") &&
                    screen.RowText(1).find("SCREEN") == std::string::npos;
    EXPECT_TRUE(scrolled);
    // Progress moves from row 13 to row 25, which the scrolling text leaves alone.
    EXPECT_TRUE(ShownOnRow(25, "Receiving"));
    // The map itself is checked because Printed() would create an entry for port 1 by looking it
    // up.
    EXPECT_TRUE(h.printers.lines.empty());
}

TEST_F(CallTest, DecodeCallOpensSendsEachCodeAndCloses) {
    h.G.ACCESS = "DECODE";
    h.G.DECODE[1] = "AB12";
    // Entry 2 stays empty, so the codes have to be found across a gap and the progress line must
    // give the entry's number, 3, not a running count.
    h.G.DECODE[3] = "CD34";
    h.G.DECODELOADED = kYes;
    TypeForm();
    Call();
    EXPECT_EQ(sim.bureau().requests(),
              (std::vector<std::string>{"ARDT.", "ARDT-AB12.", "ARDT-CD34.", "ARDT-END."}));

    // The first code three seconds after the opening's PROCEED (what follows it is taken in for 3
    // s); each code's reply three seconds after it; the closing right before the hang-up.
    double t0 = SentAt("ARDT.");
    double proceed = ArrivalOf("ARDT SERVICE", "PROCEED") - t0;
    // A reply that is in by the end of the 3-second wait after its request is taken in at once.
    double one = std::max(ReplyEnd("CODE AB12") - t0, proceed + 6);
    double three = std::max(ReplyEnd("CODE CD34") - t0, one + 3);
    Writes expected = {{0, "ARDT.\x13\r"},
                       {proceed + 3, "ARDT-AB12.\x13\r"},
                       {one, "ARDT-CD34.\x13\r"},
                       {three, "ARDT-END.\x13\r"}};
    // The hang-up starts at the same moment as the closing request, without the three seconds that
    // follow a credit reply.
    for (const auto& [t, bytes] : HangUpBytes()) expected.emplace_back(three + t, bytes);
    EXPECT_EQ(Render(SentSince(t0)), Render(expected));
    // The opening and the closing are not printed, nor is the answer to the opening; only codes
    // and their replies are.
    EXPECT_EQ(Printed(), Concat({{" ", "ARDT-AB12."},
                                 ReplyLines(Reply("ARDT-AB12.")),
                                 {"ARDT-CD34."},
                                 ReplyLines(Reply("ARDT-CD34."))}));
    EXPECT_TRUE(ShownOnRow(13, "Transmitting decode 1"));
    EXPECT_TRUE(ShownOnRow(13, "Transmitting decode 3"));
    EXPECT_TRUE(PortClosedBeforeTheEnd());
}

TEST_F(CallTest, DecodeOpeningAnsweredWithTextAfterProceedFails) {
    // At a normal rate the text after PROCEED would trickle in later; here it is already behind
    // the word when the program looks at the answer.
    sim.config().char_time = 0;  // the answer arrives in one read
    sim.config().decode_opening_text = "\r\nPROCEED\r\nSERVICE CLOSES AT 6 PM\r\n";
    h.G.ACCESS = "DECODE";
    h.G.DECODE[1] = "AB12";
    h.G.DECODELOADED = kYes;
    TypeForm();
    EXPECT_EQ(Call().started, (std::vector<ProgramId>{ProgramId::KRX4, ProgramId::KRX0}));
    EXPECT_TRUE(Shown("ARDT Request Failed"));
    // The failed opening sends no code, but the closing request still goes out.
    EXPECT_EQ(sim.bureau().requests(), (std::vector<std::string>{"ARDT.", "ARDT-END."}));
    EXPECT_EQ(Printed(), std::vector<std::string>{" "});
    EXPECT_TRUE(PortClosedBeforeTheEnd());
}

TEST_F(CallTest, ControlCharactersOfARequestFieldNeverReachTheLine) {
    h.G.ACCESS = "ALL";
    ClientRecord smith = Consumer("SMITH", "JOHN");
    smith[1] = "SMI\x13TH";
    smith[11] = "ACME\x04 CORP";
    PostClients({smith});
    // The literal is in two pieces because a hex escape takes in all hex digits that follow:
    // "\x113333" would be a single escape, not CTRL-Q and four digits.
    h.G.SOCSEC[1] =
        "111-22-\x11"
        "3333";
    h.G.DECODE[1] =
        "AB\x04"
        "12";
    TypeForm();
    Call();
    EXPECT_EQ(sim.bureau().requests(),
              (std::vector<std::string>{kSmith, "DTEC-111-22-3333.", "ARDT.", "ARDT-AB12.", "ARDT-END."}));
    // Only CTRL-Q can be searched for in everything sent, since the program itself writes CTRL-S
    // and CTRL-D; the list of requests covers those two.
    EXPECT_EQ(sim.transcript().Sent().find('\x11'), std::string::npos);
}

TEST_F(CallTest, FormFeedsAndOtherControlsOfAReplyPrintAsTags) {
    sim.config().reply_form_feeds = true;
    sim.config().reply_controls = true;
    PostClients({Consumer("SMITH", "JOHN")});
    TypeForm();
    Call();
    auto has = [&](const std::string& line) {
        return std::find(Printed().begin(), Printed().end(), line) != Printed().end();
    };
    EXPECT_TRUE(has("{CTRL G}{esc}[1mCONSUMER CREDIT REPORT{esc}[0m")) << ::testing::PrintToString(Printed());
    EXPECT_TRUE(has("{CTRL L}INDIVIDUAL INQUIRY"));  // NUL and DEL vanish: nothing before the form feed
    // Whatever the reply holds, a printed line may contain only the characters from blank to
    // tilde.
    for (const auto& line : Printed())
        for (char c : line) EXPECT_TRUE(c >= 32 && c <= 126) << line;
}

// Reports of thousands of characters at 1200 baud, steady or in bursts with pauses.
struct LineRate {
    const char* name;
    int burst_chars;
    double burst_pause;
};
void PrintTo(const LineRate& r, std::ostream* os) { *os << r.name; }

class LongReplies : public CallTest, public ::testing::WithParamInterface<LineRate> {};

TEST_P(LongReplies, EachIsPrintedWholeAndOnceAndTheNextRequestWaitsForItsEndMark) {
    sim.config().reply_min_chars = 3000;
    sim.config().burst_chars = GetParam().burst_chars;
    sim.config().burst_pause = GetParam().burst_pause;
    // Keeping a screen for every sleep of such long replies is costly, and nothing here looks at
    // the screen; the fixture's checks on frames cannot be used in this test.
    h.record_frames = false;
    PostClients({Consumer("SMITH", "JOHN"), Consumer("DOE", "JANE")});
    TypeForm();
    Call();
    // ASSERT, because the next line indexes both requests.
    ASSERT_EQ(sim.bureau().requests().size(), 2u);
    std::string smith = sim.bureau().requests()[0], doe = sim.bureau().requests()[1];
    EXPECT_GE(Reply(smith).size(), 3000u);
    // Comparing the whole list catches lost as well as repeated lines at the edges of bursts.
    EXPECT_EQ(Printed(),
              Concat({{" "}, Lines(smith), ReplyLines(Reply(smith)), Lines(doe), ReplyLines(Reply(doe))}));
    // ReplyEnd includes the pauses: with bursts of 200 characters and 4 seconds between them, an
    // end mark at position 3000 comes after 15 pauses, 60 seconds later than on a steady line.
    EXPECT_NEAR(SentAt("NM-DOE"), ReplyEnd("SMITH, JOHN") + 3, 1e-6);
    EXPECT_NEAR(SentAt("\x04\r"), ReplyEnd("DOE, JANE") + 3, 1e-6);
}

// A burst length of 0 means an even flow without pauses.
INSTANTIATE_TEST_SUITE_P(Rates, LongReplies,
                         ::testing::Values(LineRate{"Steady", 0, 0}, LineRate{"BurstsWithPauses", 200, 4}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Which requests each kind sends, in which order.
struct KindCase {
    const char* name;
    std::string access;
    bool credit_loaded;
    std::vector<std::string> requests;
    std::vector<std::string> progress;
    std::string access_after;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class Kinds : public CallTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(Kinds, SendInTheirOrder) {
    const KindCase& c = GetParam();
    h.G.ACCESS = c.access;
    PostClients({Consumer("SMITH", "JOHN")});
    // This must follow PostClients, which sets the flag: the table stays filled, so it is the flag
    // alone that decides whether credit inquiries are sent.
    h.G.CLIENTLOADED = c.credit_loaded ? kYes : 0;
    h.G.SOCSEC[2] = "111-22-3333";
    h.G.SOCSEC[5] = "444-55-6666";
    h.G.DECODE[4] = "AB12";
    h.G.SOCSECLOADED = h.G.DECODELOADED = kYes;
    TypeForm();
    EXPECT_EQ(Call().started, (std::vector<ProgramId>{ProgramId::KRX4, ProgramId::KRX0}));
    EXPECT_EQ(sim.bureau().requests(), c.requests);
    for (const auto& text : c.progress) EXPECT_TRUE(ShownOnRow(13, text)) << text;
    // The run writes to the shared access kind: a call started as ALL leaves DECODE, its last
    // part, behind.
    EXPECT_EQ(h.G.ACCESS, c.access_after);
    EXPECT_TRUE(PortClosedBeforeTheEnd());
}

// The order is credit, social security numbers, decodes. Without credit data an ARDT. request
// comes first, ahead of the DTEC entries, and the decodes are still opened by one of their own.
INSTANTIATE_TEST_SUITE_P(
    Calls, Kinds,
    ::testing::Values(
        KindCase{"SocsecSendsEntriesTwoAndFive",
                 "SOCSEC",
                 true,
                 {"DTEC-111-22-3333.", "DTEC-444-55-6666."},
                 {"Transmitting DTEC 2", "Transmitting DTEC 5"},
                 "SOCSEC"},
        KindCase{"AllWithCreditData",
                 "ALL",
                 true,
                 {kSmith, "DTEC-111-22-3333.", "DTEC-444-55-6666.", "ARDT.", "ARDT-AB12.", "ARDT-END."},
                 {"Transmitting JOHN SMITH", "Transmitting DTEC 5", "Transmitting decode 4"},
                 "DECODE"},
        KindCase{"AllWithoutCreditData",
                 "ALL",
                 false,
                 {"ARDT.", "DTEC-111-22-3333.", "DTEC-444-55-6666.", "ARDT.", "ARDT-AB12.", "ARDT-END."},
                 {"Transmitting DTEC 2", "Transmitting decode 4"},
                 "DECODE"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace krx::test
