// Replies: pieces cut into lines with control characters shown as tags, output by mode, and taken in
// up to the bureau's CTRL-Q whatever the line speed.
#include "tests/unit/access/call_fixture.hpp"

namespace krx::test {
namespace {

// Drives the printing and receiving of replies through an AccessProgram on a simulated line and
// compares what lands on printer 1 with the expected lines. PrintReply is handed a text and a
// carry string: the text comes back empty, and an unfinished line waits in the carry until a later
// piece ends it, it grows too long, or the last piece writes it out. ReceiveReply takes its
// characters from the simulated port at times set on the virtual clock. The fixtures open the
// printer output first, which puts one line of its own ahead of any reply.
struct Piece {
    std::string text;
    // True while further pieces follow; false makes PrintReply write out what the carry still
    // holds.
    bool more;
};
struct PrintCase {
    const char* name;
    std::vector<Piece> pieces;
    std::vector<std::string> lines;
};
void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

// A carriage return ends a line and a line feed adds nothing, so \r\n\n ends one line while \r\r
// gives an empty one. CTRL-Q closes the line before it: after TWO it adds nothing, straight after
// a line end it leaves an empty line. Form feed, bell and escape become tags; NUL, DEL and
// backspace vanish. That case passes its length, 19, because a plain literal would stop at the
// NUL.
const PrintCase kPrints[] = {
    {"LastLineEndedByTheEndMark", {{"ONE\r\nTWO\x11", false}}, {"ONE", "TWO"}},
    {"LineSplitOverTwoPieces", {{"HEAD\r\nPAR", true}, {"T TWO\r\n\x11", false}}, {"HEAD", "PART TWO", ""}},
    {"LongPieceWithoutLineEndCarriedWhole",
     {{std::string(300, 'A'), true}, {"B\r\x11", false}},
     {std::string(300, 'A') + "B", ""}},
    {"LineFeedsGiveNoEmptyLines", {{"ONE\r\n\nTWO\r\n", false}}, {"ONE", "TWO"}},
    {"TwoLineEndsGiveAnEmptyLine", {{"A\r\rB\x11", false}}, {"A", "", "B"}},
    {"FormFeedAndOtherControls",
     {{std::string("\fPAGE 2\r\a\x1b[1mX\0\x7f\bY\r", 19), false}},
     {"{CTRL L}PAGE 2", "{CTRL G}{esc}[1mXY"}},
    {"UnfinishedLineWrittenAtTheEnd", {{"TAIL", true}, {"", false}}, {"TAIL"}},
    {"NothingAtAll", {{"", false}}, {}},
};

class PrintReplies : public LineTest, public ::testing::WithParamInterface<PrintCase> {
  protected:
    PrintReplies() {
        Run([](AccessProgram& a) { EndIfEnded(a, a.replies().OpenPrinterOutput()); });
    }
};

TEST_P(PrintReplies, LinesOnThePrinterOutput) {
    std::string carry;
    // A copy, because PrintReply empties the text it is given and the parameter is const.
    for (Piece piece : GetParam().pieces) {
        ASSERT_FALSE(Run([&](AccessProgram& a) {
            a.replies().PrintReply(PrintMode::Printer, piece.text, carry, piece.more);
        }));
        EXPECT_EQ(piece.text, "");  // consumed
    }
    EXPECT_EQ(carry, "");
    // Element 0 is the single blank that OpenPrinterOutput writes.
    std::vector<std::string> printed(h.printers.lines[1].begin() + 1, h.printers.lines[1].end());
    EXPECT_EQ(printed, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Pieces, PrintReplies, ::testing::ValuesIn(kPrints),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(LineTest, ReplyWithoutLineEndsIsWrittenOutInBoundedLinesNothingTwice) {
    Run([](AccessProgram& a) { EndIfEnded(a, a.replies().OpenPrinterOutput()); });
    std::string carry, all;
    // 21 pieces of 241 make 5061 characters without a line end. Eight fit in the carry (1928); the
    // ninth would bring it to 2169, so part must be printed by then. Each piece has its own
    // letter, so a lost, repeated or misplaced stretch shows in the comparison.
    for (int i = 0; i < 21; ++i) {
        std::string piece(241, static_cast<char>('a' + i));
        all += piece;
        Run([&](AccessProgram& a) { a.replies().PrintReply(PrintMode::Printer, piece, carry, true); });
        EXPECT_LE(carry.size(), 2000u);
    }
    std::string last = "\x11";
    Run([&](AccessProgram& a) { a.replies().PrintReply(PrintMode::Printer, last, carry, false); });
    std::string printed;
    for (size_t i = 1; i < h.printers.lines[1].size(); ++i) {
        EXPECT_LE(h.printers.lines[1][i].size(), 2000u);
        printed += h.printers.lines[1][i];
    }
    EXPECT_EQ(printed, all);
}

TEST_F(LineTest, ModeChoosesScreenPrinterOrBoth) {
    Run([](AccessProgram& a) { EndIfEnded(a, a.replies().OpenPrinterOutput()); });
    h.con.Locate(5, 1);
    const std::pair<PrintMode, int> modes[] = {
        {PrintMode::Screen, 1}, {PrintMode::Printer, 2}, {PrintMode::Both, 3}};
    for (auto [mode, number] : modes) {
        std::string text = "MODE " + std::to_string(number) + "\r";
        std::string carry;
        Run([&](AccessProgram& a) { a.replies().PrintReply(mode, text, carry, false); });
    }
    EXPECT_EQ(h.Text(5, 1, 7), "MODE 1 ");
    // Row 6 holds MODE 3 because printing MODE 2 on the printer alone left the cursor where it
    // was.
    EXPECT_EQ(h.Text(6, 1, 7), "MODE 3 ");
    EXPECT_EQ(h.printers.lines[1], (std::vector<std::string>{" ", "MODE 2", "MODE 3"}));
}

// The bureau's line at 1200 baud, or in bursts with pauses.
struct Pace {
    const char* name;
    int burst_chars;
    double burst_pause;
};
void PrintTo(const Pace& p, std::ostream* os) { *os << p.name; }

class Receiving : public LineTest, public ::testing::WithParamInterface<Pace> {
  protected:
    Receiving() {
        sim.config().burst_chars = GetParam().burst_chars;
        sim.config().burst_pause = GetParam().burst_pause;
        Run([](AccessProgram& a) { EndIfEnded(a, a.replies().OpenPrinterOutput()); });
        OpenPort();
        state.ONLINE = kYes;
    }
    // Whole numbered lines up to at least the size asked for: 3000 gives 43 lines and exactly 3000
    // characters, 1000 gives 15 lines and 1040.
    std::string Report(char fill, size_t chars) {
        std::string text;
        for (int i = 0; text.size() < chars; ++i)
            text += std::string(60, fill) + " LINE " + std::to_string(i) + "\r\n";
        return text;
    }
    // When the last of n characters sent from `first_at` reaches the program.
    double LastArrival(double first_at, size_t n) const {
        double last = static_cast<double>(n) - 1;
        int burst = GetParam().burst_chars;
        // For the 3001 characters of the first reply this is 24.008 seconds after first_at when
        // paced; in bursts of 100, 30 pauses of 2.5 add 75. A burst of 0 must skip the division.
        return first_at + (last + 1) * 0.008 +
               (burst ? std::floor(last / burst) * GetParam().burst_pause : 0);
    }
    std::vector<std::string> Printed() const {
        return {h.printers.lines.at(1).begin() + 1, h.printers.lines.at(1).end()};
    }
};

TEST_P(Receiving, LongReplyIsTakenWholeUpToItsEndMarkAndTheNextIsNotMixedIn) {
    std::string first = Report('A', 3000) + "\x11", second = Report('B', 500) + "\x11";
    double t0 = h.clock.Now();
    sim.Inject(t0 + 1, first);
    sim.Inject(t0 + 200, second);
    ASSERT_FALSE(Run([](AccessProgram& a) { a.replies().ReceiveReply(); }));
    EXPECT_EQ(Printed(), ReplyLines(first));
    // It returned when the end mark came, not when the first 240 characters were in.
    EXPECT_NEAR(h.clock.Now(), LastArrival(t0 + 1, first.size()), 1e-6);

    // Keeps the opening line alone, so that Printed() then shows just the second reply.
    h.printers.lines[1].resize(1);
    ASSERT_FALSE(Run([](AccessProgram& a) { a.replies().ReceiveReply(); }));
    EXPECT_EQ(Printed(), ReplyLines(second));
}

TEST_P(Receiving, ReplyWithoutEndMarkEndsAtTheTimeLimit) {
    std::string text = Report('C', 1000) + "LAST LINE WITHOUT ITS END";
    double t0 = h.clock.Now();
    sim.Inject(t0 + 1, text);
    ASSERT_FALSE(Run([](AccessProgram& a) { a.replies().ReceiveReply(); }));
    EXPECT_EQ(Printed(), ReplyLines(text));
    // The last piece waited its whole limit: it began at most one piece before the last character.
    double last = LastArrival(t0 + 1, text.size()), began = h.clock.Now() - 6000;
    EXPECT_LE(began, last);
    // A piece of 240 characters takes 1.92 seconds to come in; the rest of the 8 leaves room for
    // pauses between bursts.
    EXPECT_GE(began, last - 8);
}

INSTANTIATE_TEST_SUITE_P(LineRates, Receiving,
                         ::testing::Values(Pace{"Paced", 0, 0}, Pace{"Bursts", 100, 2.5}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace krx::test
