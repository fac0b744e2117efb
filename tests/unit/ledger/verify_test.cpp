// krx-ledger on a ledger of a few events, as an auditor runs it: intact, then with one line changed,
// removed, inserted, swapped or cut short, the key gone, and events cut off the end against the chain
// value noted earlier. Each verdict names the first line at fault; list and csv read the events.
#include <filesystem>
#include <sstream>

#include "ledger/ledger.hpp"
#include "ledger/ledger_command.hpp"
#include "ledger/ledger_key.hpp"
#include "ledger/ledger_mac.hpp"
#include "ledger/ledger_verify.hpp"
#include "platform/base/version.hpp"
#include "tests/unit/ledger/ledger_fixture.hpp"

namespace krx::test {
namespace {

// Builds a real ledger of six events in a temporary folder, changes its bytes in chosen ways, and
// checks what the verify, list and csv commands print and return. The fixture writes through
// Ledger, so the key and the chain values are genuine, and keeps the file split into lines. A test
// joins a choice of those lines, writes them over LEDGER.CSV and runs Command; the key file stays
// beside it unless a test removes it. Some tests also call VerifyLedger directly, to compare a
// reading in order with one in pieces. Exit status 0 means nothing was found wrong, 1 a fault in
// the ledger, 2 that the request could not be carried out.
struct Outcome {
    int status;
    std::string out, err;
};

class LedgerVerify : public LedgerFolder {
  protected:
    // The checks here are EXPECT, not ASSERT: a googletest ASSERT returns from the function it
    // stands in, which a constructor does not allow.
    LedgerVerify() {
        Ledger ledger(Path("LEDGER.CSV"), clock);
        EXPECT_EQ(ledger.Open(), "");
        // Two operators, AB for events 1 to 4 and CD for 5 and 6, give the --operator selections
        // something to tell apart. The verdicts, dates and line numbers expected below all rest on
        // this list, so an event added or moved here changes them.
        const LedgerEvent events[] = {
            {"call", "AB", "1234567", "CREDIT", "", "COM1 = sim, krx 1.11"},
            {"request", "AB", "1234567", "CREDIT", "DOE JOHN XXX-XX-6789",
             "CLIENT.DAT record 1, digest " + std::string(64, 'a')},
            {"reply", "AB", "1234567", "CREDIT", "DOE JOHN XXX-XX-6789", "complete, 812 bytes, LPT1"},
            {"end", "AB", "1234567", "CREDIT", "", "done"},
            {"call", "CD", "1234567", "SOCSEC", "", "COM1 = sim, krx 1.11"},
            {"end", "CD", "1234567", "SOCSEC", "", "F10"},
        };
        for (const auto& e : events) {
            EXPECT_EQ(ledger.Append(e), "");
            // One day for each event puts event 1 on 2026-12-24 and event 6 on 2026-12-29. The
            // clock is left at 2026-12-30, which is the time that events appended later by a test
            // carry.
            clock.Advance(86400);
        }
        intact = Read("LEDGER.CSV");
        // Each piece keeps its CR LF, so joining all of them gives the file back byte for byte.
        // The search counts on the last line being closed by CR LF as well.
        for (size_t at = 0; at < intact.size();) {
            size_t end = intact.find("\r\n", at) + 2;
            lines.push_back(intact.substr(at, end - at));
            at = end;
        }
    }

    // Runs the command inside the test process, with its two output streams caught apart.
    // LEDGER.CSV is the ledger it falls back on; a file named in args takes its place, as the
    // NONE.CSV case shows.
    Outcome Command(std::vector<std::string> args) {
        std::ostringstream out, err;
        int status = RunLedgerCommand(args, Path("LEDGER.CSV"), out, err);
        return {status, out.str(), err.str()};
    }
    // Adds nothing between the parts, because each whole line brings its own CR LF. A part without
    // one therefore ends up as an unclosed last line, which is how the tests make a line cut off
    // in mid-write.
    std::string Joined(const std::vector<std::string>& parts) {
        std::string text;
        for (const auto& p : parts) text += p;
        return text;
    }

    // The untouched bytes, for putting the ledger back after a test has written over it.
    std::string intact;
    std::vector<std::string> lines;  // the header, then the six events, each with its CR LF
};

TEST_F(LedgerVerify, AnIntactLedgerGivesItsEventsAndTheLastChainValueToNote) {
    Outcome run = Command({"verify"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // A line ends in 64 characters of chain value and then CR LF, so the value starts 66 from the
    // end. The same arithmetic is used throughout the tests below.
    std::string last_chain = lines[6].substr(lines[6].size() - 66, 64);
    EXPECT_EQ(run.out, Path("LEDGER.CSV") +
                           " is intact: 6 events.\n"
                           "The last of them, event 6, was recorded at 2026-12-29T10:02:00+00:00.\n"
                           "Note its chain value down for the next check (krx-ledger verify --noted):\n"
                           "6:" +
                           last_chain + "\n");
    // The last line that verify prints, number, colon and chain value, is exactly what --noted
    // takes, so it is fed straight back.
    EXPECT_EQ(Command({"verify", "--noted", "6:" + last_chain}).status, 0);
    // One event has its own wording, and so has a ledger with just its header below. The header
    // alone still counts as intact, with status 0, as long as no noted value says there was more.
    Write("LEDGER.CSV", Joined({lines[0], lines[1]}));
    EXPECT_EQ(Command({"verify"}).out,
              Path("LEDGER.CSV") +
                  " is intact: 1 event.\n"
                  "Event 1, the only one, was recorded at 2026-12-24T10:02:00+00:00.\n"
                  "Note its chain value down for the next check (krx-ledger verify "
                  "--noted):\n1:" +
                  lines[1].substr(lines[1].size() - 66, 64) + "\n");
    Write("LEDGER.CSV", lines[0]);
    EXPECT_EQ(Command({"verify"}).out, Path("LEDGER.CSV") + " is intact: it holds no events yet.\n");
}

TEST_F(LedgerVerify, EachKindOfTamperingIsNamedAtItsLine) {
    std::string forged = lines[3];
    // The reply's size goes from 812 to 999 while the old chain value stays on the line, so the
    // cells no longer hash to it. The length is unchanged: nothing but the chain can show the
    // change.
    forged.replace(forged.find("812"), 3, "999");
    struct Case {
        const char* what;
        std::string text;
        std::string verdict;
    } cases[] = {
        {"one character changed",
         Joined({lines[0], lines[1], lines[2], forged, lines[4], lines[5], lines[6]}),
         "line 4 was altered: its chain value does not match its cells"},
        {"a line removed", Joined({lines[0], lines[1], lines[2], lines[4], lines[5], lines[6]}),
         "line 4 comes after a removed line: event 3 is missing"},
        {"two lines swapped", Joined({lines[0], lines[1], lines[3], lines[2], lines[4], lines[5], lines[6]}),
         "line 3 and the line after it were swapped"},
        {"a line inserted",
         Joined({lines[0], lines[1], lines[2], forged, lines[3], lines[4], lines[5], lines[6]}),
         "line 4 was inserted: the line after it follows on from the line before it"},
        {"a line of other form", Joined({lines[0], lines[1], "2,tomorrow,request\r\n", lines[3]}),
         "line 3 is not a ledger line: its last cell is not a chain value"},
        {"the header changed", Joined({"number,time\r\n", lines[1]}), "line 1 is not the ledger's header"},
    };
    for (const auto& c : cases) {
        Write("LEDGER.CSV", c.text);
        Outcome run = Command({"verify"});
        EXPECT_EQ(run.status, 1) << c.what;
        // Just the first line is compared here, the one with the verdict; the sentence about the
        // sound events after it is checked once, below the loop.
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), Path("LEDGER.CSV") + " " + c.verdict) << c.what;
        // A large ledger is checked in pieces side by side; a piece that finds a fault leaves the
        // verdict to the reading in order, so it is the same.
        LedgerVerdict by_pieces = VerifyLedger(Path("LEDGER.CSV"), "L", {std::nullopt, 3});
        // The last argument is the number of pieces, and 1 is the plain reading in order. Both
        // must give the same words, or the verdict would depend on how the work was shared out.
        EXPECT_EQ(by_pieces.problem, VerifyLedger(Path("LEDGER.CSV"), "L", {std::nullopt, 1}).problem)
            << c.what;
        EXPECT_EQ(by_pieces.check, LedgerCheck::Broken) << c.what;
    }
    // What is still sound is given after the verdict.
    Write("LEDGER.CSV", cases[0].text);
    // The altered line holds event 3, so the sound part ends with event 2, recorded on 2026-12-25.
    EXPECT_EQ(Command({"verify"}).out,
              Path("LEDGER.CSV") + " " + cases[0].verdict +
                  "\nEvents 1 to 2 before it, recorded up to 2026-12-25T10:02:00+00:00, are intact.\n");
    Write("LEDGER.CSV", intact);
    // Nine pieces are more than the six events. The count, last chain value and last time must
    // still be those of the whole file, not of one piece.
    for (unsigned pieces : {2u, 3u, 6u, 9u}) {
        LedgerVerdict verdict = VerifyLedger(Path("LEDGER.CSV"), "L", {std::nullopt, pieces});
        EXPECT_EQ(verdict.check, LedgerCheck::Intact) << pieces;
        EXPECT_EQ(verdict.events, 6) << pieces;
        EXPECT_EQ(verdict.last_chain, lines[6].substr(lines[6].size() - 66, 64)) << pieces;
        EXPECT_EQ(verdict.last_time, "2026-12-29T10:02:00+00:00") << pieces;
    }
}

// A power cut in the middle of a line's write leaves its first bytes; the writer after it closes
// them off and goes on. Each line cut short is named, and the chain is checked on past it from the
// last whole line, so whatever is done to the lines after it is still found; a line shortened or
// inserted by hand does not pass for one cut short.
TEST_F(LedgerVerify, LinesCutShortAreNamedAndTheLinesAfterThemStillChecked) {
    const std::string L = Path("LEDGER.CSV") + " ";
    // Takes a whole line with its CR LF; a cut line has no chain value to take.
    auto chain_of = [](const std::string& line) { return line.substr(line.size() - 66, 64); };
    // Event 4 cut short, then two more events from the real writer.
    auto cut_then_written = [&](const std::string& cut) {
        // The cut start is written without a line end, as a power cut would leave it. The appends
        // that follow must close it off, number their events 5 and 6, since 4 is taken, and chain
        // event 5 to event 3, the last whole line.
        Write("LEDGER.CSV", Joined({lines[0], lines[1], lines[2], lines[3], cut}));
        EXPECT_EQ(
            AppendLedgerEvent(Path("LEDGER.CSV"), clock, {"purged", "", "", "backup", "CLIENT.BAK", ""}), "");
        EXPECT_EQ(AppendLedgerEvent(Path("LEDGER.CSV"), clock, {"call", "CD", "1234567", "CREDIT", "", ""}),
                  "");
        std::vector<std::string> parts;
        std::string text = Read("LEDGER.CSV");
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find("\r\n", at) + 2;
            parts.push_back(text.substr(at, end - at));
            at = end;
        }
        return parts;
    };
    // Forty characters end inside the member number: 4,2026-12-27T10:02:00+00:00,end,AB,12345. In
    // the case of the line split in two, the remainder starts at 67 and holds five cells, which is
    // the count its verdict gives.
    const std::vector<std::string> c = cut_then_written(lines[4].substr(0, 40));
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[4], lines[4].substr(0, 40) + "\r\n");
    // A lone 4 with no comma after it might be the start of a longer number, so the verdict can
    // give the event's number just by its place.
    const std::string unnumbered = Joined(cut_then_written("4"));
    const std::string cut_line = L + "line 5, event 4, is incomplete: its writing was cut short\n";
    // Event 6 with another operator and its old chain value. It stands two lines after the cut,
    // which shows that the chain is still followed past the cut line.
    std::string altered = c[6];
    altered.replace(altered.find("CD"), 2, "XY");
    std::string forged = c[5];
    forged.replace(forged.find("CLIENT.BAK"), 10, "CLIENT.OLD");
    // As the writer numbered before it numbered on after a cut line: the next event took the cut
    // one's number.
    LedgerMac mac(ReadLedgerKey(Path("LEDGER.KEY")).key);
    // The cells without a chain value, as the chain is computed over them. It goes on from event
    // 3, so the finished line passes the key check and its repeated number 4 is the one odd thing
    // about it.
    std::string cells =
        LedgerCells(4, "2026-12-30T10:02:00+00:00", {"purged", "", "", "backup", "CLIENT.BAK", ""});
    std::string renumbered = cells + "," + mac.Chain(chain_of(lines[3]), cells) + "\r\n";
    const std::string noted_six = "6:" + chain_of(lines[6]);

    // The chain after a short line tells a real cut from one made by hand. After a real cut the
    // writer goes on from the last whole line: event 5 follows event 3. When event 3 is shortened
    // by hand, event 4 still follows from event 3's lost chain value and not from event 2, so the
    // verdict says that the line was shortened or the one after it altered.
    struct Case {
        const char* what;
        std::string text, noted, out;
    } cases[] = {
        {"cut, and events written after it", Joined(c), "",
         cut_line + L + "is intact but for that line: every other line checks.\n" +
             "Events 1 to 6, recorded up to 2026-12-30T10:02:00+00:00, are intact but for event 4.\n" +
             "Note the last chain value down for the next check (krx-ledger verify --noted):\n6:" +
             chain_of(c[6]) + "\n"},
        {"cut in its number", unnumbered, "",
         L + "line 5, event 4 by its place, is incomplete: its writing was cut short\n" + L +
             "is intact but for that line: every other line checks.\n" +
             "Events 1 to 6, recorded up to 2026-12-30T10:02:00+00:00, are intact but for event 4.\n" +
             "Note the last chain value down for the next check (krx-ledger verify --noted):\n6:" +
             unnumbered.substr(unnumbered.size() - 66, 64) + "\n"},
        {"cut at the end, not closed off yet",
         Joined({lines[0], lines[1], lines[2], lines[3], lines[4], lines[5], lines[6].substr(0, 70)}), "",
         L + "line 7, event 6, is incomplete: its writing was cut short\n" + L +
             "is intact but for that line: every other line checks.\n" +
             "Events 1 to 5, recorded up to 2026-12-28T10:02:00+00:00, are intact.\n" +
             "Note the last chain value down for the next check (krx-ledger verify --noted):\n5:" +
             chain_of(lines[5]) + "\n"},
        {"the next event numbered as the cut one",
         Joined({lines[0], lines[1], lines[2], lines[3], c[4], renumbered}), "",
         L +
             "line 5, event 4, is incomplete: its writing was cut short, and the event after it was numbered "
             "4 "
             "again\n" +
             L + "is intact but for that line: every other line checks.\n" +
             "Events 1 to 4, recorded up to 2026-12-30T10:02:00+00:00, are intact.\n" +
             "Note the last chain value down for the next check (krx-ledger verify --noted):\n4:" +
             chain_of(renumbered) + "\n"},
        {"a line after it altered", Joined({c[0], c[1], c[2], c[3], c[4], c[5], altered}), "",
         cut_line + L + "line 7 was altered: its chain value does not match its cells\n" +
             "Events 1 to 5 before it, recorded up to 2026-12-30T10:02:00+00:00, are intact but for event "
             "4.\n"},
        {"the line after it removed", Joined({c[0], c[1], c[2], c[3], c[4], c[6]}), "",
         cut_line + L + "line 6 comes after a removed line: event 5 is missing\n" +
             "Events 1 to 3 before it, recorded up to 2026-12-26T10:02:00+00:00, are intact.\n"},
        {"a line inserted after it", Joined({c[0], c[1], c[2], c[3], c[4], forged, c[5], c[6]}), "",
         cut_line + L + "line 6 was inserted: the line after it follows on from the line before it\n" +
             "Events 1 to 3 before it, recorded up to 2026-12-26T10:02:00+00:00, are intact.\n"},
        {"it moved down a line", Joined({c[0], c[1], c[2], c[3], c[5], c[4], c[6]}), "",
         L + "line 5 is numbered 5 where event 4 should be\n" +
             "Events 1 to 3 before it, recorded up to 2026-12-26T10:02:00+00:00, are intact.\n"},
        {"a whole line shortened by hand",
         Joined(
             {lines[0], lines[1], lines[2], lines[3].substr(0, 90) + "\r\n", lines[4], lines[5], lines[6]}),
         "",
         L +
             "line 4 looks cut short, but line 5 after it does not follow on from line 3: line 4 was "
             "shortened by "
             "hand, or line 5 was altered\n" +
             "Events 1 to 2 before it, recorded up to 2026-12-25T10:02:00+00:00, are intact.\n"},
        {"a line cut short inserted", Joined({c[0], c[1], c[2], c[3], c[4], "5,2026-12-3\r\n", c[5], c[6]}),
         "",
         L +
             "lines 5 to 6 look cut short, but line 7, which follows on from line 4, is numbered 5: one of "
             "them "
             "was inserted\n" +
             "Events 1 to 3 before it, recorded up to 2026-12-26T10:02:00+00:00, are intact.\n"},
        {"a cut line with another number",
         Joined({lines[0], lines[1], lines[2], lines[3], "9,2026-12\r\n", lines[4]}), "",
         L + "line 5 is not a ledger line: its last cell is not a chain value\n" +
             "Events 1 to 3 before it, recorded up to 2026-12-26T10:02:00+00:00, are intact.\n"},
        {"a line split in two",
         Joined(
             {lines[0], lines[1], lines[2], lines[3], lines[4].substr(0, 40) + "\r\n", lines[4].substr(40)}),
         "",
         cut_line + L + "line 6 is not a ledger line: it has 5 cells, not 9\n" +
             "Events 1 to 3 before it, recorded up to 2026-12-26T10:02:00+00:00, are intact.\n"},
        {"the noted event cut short",
         Joined({lines[0], lines[1], lines[2], lines[3], lines[4], lines[5], lines[6].substr(0, 70)}),
         noted_six,
         L + "line 7, event 6, noted earlier, is cut short: it was whole when its chain value was noted\n" +
             "Events 1 to 5 before it, recorded up to 2026-12-28T10:02:00+00:00, are intact.\n"},
    };
    // Where two short lines stand together, the numbers decide. Two real cuts would have used up 4
    // and 5 and left 6 for the next event; the next one is numbered 5, so one short line was put
    // in.
    for (const auto& k : cases) {
        Write("LEDGER.CSV", k.text);
        std::vector<std::string> args = {"verify"};
        if (!k.noted.empty()) args.insert(args.end(), {"--noted", k.noted});
        Outcome run = Command(args);
        // A cut line gives status 1 even where every other line checks, so a script that looks at
        // the status alone still learns of it.
        EXPECT_EQ(run.status, 1) << k.what;
        EXPECT_EQ(run.out, k.out) << k.what;
        // Checked in pieces side by side, a line cut short leaves the verdict to the reading in order.
        LedgerVerdict by_pieces = VerifyLedger(Path("LEDGER.CSV"), "L", {std::nullopt, 3});
        LedgerVerdict in_order = VerifyLedger(Path("LEDGER.CSV"), "L", {std::nullopt, 1});
        EXPECT_EQ(by_pieces.problem, in_order.problem) << k.what;
        // The number of cut lines found must agree too, as the problem text alone would not show
        // one that was missed.
        EXPECT_EQ(by_pieces.cut_short.size(), in_order.cut_short.size()) << k.what;
    }
}

TEST_F(LedgerVerify, EventsCutOffTheEndShowAgainstTheNotedChainValue) {
    std::string noted = "6:" + lines[6].substr(lines[6].size() - 66, 64);
    Write("LEDGER.CSV", Joined({lines[0], lines[1], lines[2], lines[3], lines[4]}));
    // Each chain value depends on what comes before it and not on what follows, so a ledger that
    // loses its last lines is still a sound chain. A value noted earlier is the one thing here
    // that shows the loss.
    EXPECT_EQ(Command({"verify"}).status, 0);  // what is left is intact
    Outcome run = Command({"verify", "--noted", noted});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, Path("LEDGER.CSV") +
                           " ends at event 4: event 6, noted earlier, was cut off the end\n"
                           "Events 1 to 4, recorded up to 2026-12-27T10:02:00+00:00, are intact.\n");
    // Every line cut off, even the header.
    for (const std::string& text : {lines[0], std::string()}) {
        // An empty file gets the same answer as a bare header when a value was noted: the missing
        // events are named, not the missing header.
        Write("LEDGER.CSV", text);
        run = Command({"verify", "--noted", noted});
        EXPECT_EQ(run.status, 1) << text;
        EXPECT_EQ(run.out,
                  Path("LEDGER.CSV") + " holds no events: event 6, noted earlier, was cut off the end\n");
    }
    // The noted event, the last, written anew: the chain value tells.
    Write("LEDGER.CSV", intact);
    // The note is changed here instead of the ledger, which has the same effect: event 6 checks
    // with the key but differs from the note. Events 1 to 5 are still vouched for.
    run = Command({"verify", "--noted", "6:" + std::string(64, '0')});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, Path("LEDGER.CSV") +
                           " line 7, event 6, does not carry the chain value noted for it\n"
                           "Events 1 to 5 before it, recorded up to 2026-12-28T10:02:00+00:00, are intact.\n"
                           "Its line checks with the ledger's key: it was written anew with the key after\n"
                           "the value was noted, or the value was noted wrongly.\n");
}

TEST_F(LedgerVerify, WithoutItsKeyTheLedgerCannotBeChecked) {
    std::filesystem::remove(Path("LEDGER.KEY"));
    Outcome run = Command({"verify"});
    // Status 2 and not 1: without the key nothing is known about the ledger, so no fault may be
    // claimed. The message goes to the error stream for the same reason.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "krx-ledger: the ledger key " + Path("LEDGER.KEY") + ": No such file or directory; " +
                           Path("LEDGER.CSV") + " cannot be checked without it\n");
    run = Command({"verify", Path("NONE.CSV")});  // no ledger, so no key either: the ledger is named
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "krx-ledger: " + Path("NONE.CSV") + ": No such file or directory\n");
}

// --since takes the days of the calendar only, leap years and all, and says why it refuses one;
// a mistake gets a line of its own and a pointer to the help, not the whole help.
TEST_F(LedgerVerify, TheCommandLineSaysWhatIsWrongWithIt) {
    // The err column holds the middle of the message; the loop adds the program's name before it
    // and the pointer to the help after it. 2000 is a leap year and 2100 is not, as a century year
    // must divide by 400.
    const struct {
        std::string since, err;  // err "" when taken
    } dates[] = {
        {"2026-02-28", ""},
        {"2028-02-29", ""},
        {"2000-02-29", ""},
        {"2026-12-31", ""},
        {"2026-02-29", "--since 2026-02-29: February 2026 has 28 days"},
        {"2026-02-30", "--since 2026-02-30: February 2026 has 28 days"},
        {"2100-02-29", "--since 2100-02-29: February 2100 has 28 days"},
        {"2028-02-30", "--since 2028-02-30: February 2028 has 29 days"},
        {"2026-04-31", "--since 2026-04-31: April 2026 has 30 days"},
        {"2026-11-31", "--since 2026-11-31: November 2026 has 30 days"},
        {"2026-12-32", "--since 2026-12-32: December 2026 has 31 days"},
        {"2026-12-00", "--since 2026-12-00: the days of a month start at 01"},
        {"2026-13-01", "--since 2026-13-01: the months are 01 to 12"},
        {"2026-00-10", "--since 2026-00-10: the months are 01 to 12"},
        {"24.12.2026", "--since 24.12.2026: a date is written YYYY-MM-DD"},
        {"2026-1-10", "--since 2026-1-10: a date is written YYYY-MM-DD"},
    };
    for (const char* command : {"list", "csv"})
        for (const auto& d : dates) {
            Outcome run = Command({command, "--since", d.since});
            // A date after the last event, such as 2026-12-31, is taken as well: a selection that
            // finds no events is not an error.
            EXPECT_EQ(run.status, d.err.empty() ? 0 : 2) << command << " " << d.since;
            EXPECT_EQ(run.err, d.err.empty() ? "" : "krx-ledger: " + d.err + "\nTry krx-ledger --help.\n")
                << command << " " << d.since;
        }
    // The day given is itself included: event 6 was recorded on 2026-12-29 and comes out. The
    // header comes with it, so the output is a complete table.
    EXPECT_EQ(Command({"csv", "--since", "2026-12-29"}).out, Joined({lines[0], lines[6]}));
    // A version request wins even after a command, as with list -V. Mistakes leave the standard
    // output empty, so nothing wrong gets into a file that the output is sent to.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } lines_given[] = {
        {{"-V"}, 0, std::string("krx-ledger (KRX direct access terminal) ") + kVersion + "\n", ""},
        {{"--version"}, 0, std::string("krx-ledger (KRX direct access terminal) ") + kVersion + "\n", ""},
        {{"list", "-V"}, 0, std::string("krx-ledger (KRX direct access terminal) ") + kVersion + "\n", ""},
        {{"check"},
         2,
         "",
         "krx-ledger: \"check\" is not a command; it is verify, list or csv\nTry krx-ledger --help.\n"},
        {{"verify", "-x"}, 2, "", "krx-ledger: \"-x\" is not an option of verify\nTry krx-ledger --help.\n"},
        {{"list", "--since"},
         2,
         "",
         "krx-ledger: --since needs a date as YYYY-MM-DD\nTry krx-ledger --help.\n"},
        {{}, 2, "", "krx-ledger: say what to do: verify, list or csv\nTry krx-ledger --help.\n"},
    };
    for (const auto& g : lines_given) {
        Outcome run = Command(g.args);
        EXPECT_EQ(run.status, g.status) << ::testing::PrintToString(g.args);
        EXPECT_EQ(run.out, g.out) << ::testing::PrintToString(g.args);
        EXPECT_EQ(run.err, g.err) << ::testing::PrintToString(g.args);
    }
    for (const char* help : {"-h", "--help"}) {
        Outcome run = Command({help});
        EXPECT_EQ(run.status, 0) << help;
        // Help that was asked for goes to the standard output with status 0, unlike the pointer to
        // it after a mistake.
        EXPECT_TRUE(run.out.starts_with("Usage: krx-ledger verify [--noted N:CHAIN] [FILE]\n")) << run.out;
        EXPECT_NE(run.out.find("Exit status:"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "") << help;
    }
}

TEST_F(LedgerVerify, ListAndCsvGiveTheEventsTheSelectionTakes) {
    // The operator is given in small letters and still finds CD. A new day gets a heading of its
    // own, so the rows carry just the time.
    Outcome list = Command({"list", "--operator", "cd"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out,
              "No.    Time     Event   Op  Member  Kind    Subject\n"
              "       Detail\n"
              "2026-12-28 (UTC+00:00)\n"
              "5      10:02:00 call    CD  1234567 SOCSEC\n"
              "       COM1 = sim, krx 1.11\n"
              "2026-12-29 (UTC+00:00)\n"
              "6      10:02:00 end     CD  1234567 SOCSEC\n"
              "       F10\n");
    Outcome table = Command({"list", "--since", "2026-12-25", "--operator", "AB"});
    // The table shows just the start of the 64-character digest, while the csv output below gives
    // the same line whole.
    EXPECT_NE(table.out.find("CLIENT.DAT record 1, digest aaaaaaaaaaaa..."), std::string::npos) << table.out;
    EXPECT_EQ(table.out.find("2026-12-24"), std::string::npos) << table.out;
    Outcome csv = Command({"csv", "--since", "2026-12-25", "--operator", "AB"});
    EXPECT_EQ(csv.status, 0);
    // Both conditions must hold: the operator leaves events 1 to 4 and the date drops event 1, so
    // 2, 3 and 4 remain.
    EXPECT_EQ(csv.out, Joined({lines[0], lines[2], lines[3], lines[4]}));
    Write("LEDGER.CSV", Joined({lines[0], lines[1], "2,yesterday\r\n", lines[3]}));
    Outcome damaged = Command({"csv"});
    EXPECT_EQ(damaged.status, 1);
    // The unreadable line is left out and the good lines on both sides of it still come through.
    // Status 1 and the message on the error stream tell that the output is not the whole file.
    EXPECT_EQ(damaged.out, Joined({lines[0], lines[1], lines[3]}));
    EXPECT_NE(damaged.err.find("line 3 is not a ledger line"), std::string::npos) << damaged.err;
}

// An auditor reads the table at an 80-column terminal: long cells are cut, visibly, and the CSV
// keeps them whole.
TEST_F(LedgerVerify, EveryLineOfTheTableFitsEightyColumns) {
    // At 51 characters the name is too long for the subject column. The columns before it take 44
    // of the 80, which leaves 36: the first 17 characters, three dots and the last 16. Cutting in
    // the middle keeps the last four digits in sight.
    const std::string name = "WOLFESCHLEGELSTEINHAUSENB HUBERT BLAINE XXX-XX-6789";
    const std::string skipped =
        "B:CLIENT.DAT record 200, answered 2026-12-24T10:02:00+01:00, digest " + std::string(64, 'a');
    // Written by hand and not through Ledger, which numbers the events itself. This way the
    // numbers can jump to seven digits, the offset can change between days, and an event word can
    // be longer than the whole line.
    const struct {
        long long number;
        const char* time;
        LedgerEvent event;
    } events[] = {
        {1, "2026-12-24T10:02:00+01:00", {"skipped", "AB", "1234567", "CREDIT", name, skipped}},
        {2,
         "2026-12-24T10:02:09+01:00",
         {"end", "ABCDEF", "123456789012345", "CREDIT", "", std::string(200, 'x')}},
        {3,
         "2027-03-28T03:00:00+02:00",
         {"purged", "", "", "damaged", "/srv/offices/springfield/drive-b/CLIENT.DAT.damaged.12",
          "800 bytes"}},
        {1234567, "2027-03-28T03:00:01+02:00", {"verylongeventword", "", "", "", name, ""}},
        {1234568, "2027-03-28T03:00:02+02:00", {std::string(90, 'z'), "", "", "", name, ""}},
    };
    std::string file = lines[0];
    for (const auto& e : events)
        file += LedgerCells(e.number, e.time, e.event) + "," + std::string(64, '0') + "\r\n";
    Write("LEDGER.CSV", file);

    Outcome list = Command({"list"});
    // Status 0 although the chain values are made up and the numbers jump from 3 to 1234567: list
    // reads the cells and leaves the chain and the order to verify.
    EXPECT_EQ(list.status, 0) << list.err;
    std::istringstream table(list.out);
    // The line break is already taken off by getline, so the 80 counts just what is shown.
    for (std::string line; std::getline(table, line);) EXPECT_LE(line.size(), 80u) << line;
    for (const char* shown :
         {"1      10:02:00 skipped AB  1234567 CREDIT  WOLFESCHLEGELSTEI...AINE XXX-XX-6789\n",
          "       B:CLIENT.DAT record 200, answered 2026-12-24T10:02:00+01:00, digest aa...\n",
          "2      10:02:09 end     ABCDEF 123456789012345 CREDIT\n",
          "2027-03-28 (UTC+02:00)\n3      03:00:00 purged              damaged "
          "/srv/offices/spri...T.DAT.damaged.12\n"})
        EXPECT_NE(list.out.find(shown), std::string::npos) << shown << list.out;
    // The csv output returns the same bytes as the file, quoting and line ends included, however
    // much the table had to cut.
    EXPECT_EQ(Command({"csv"}).out, file);
}

}  // namespace
}  // namespace krx::test
