// krx-ledger on a ledger of a few events, as an auditor runs it: intact, then with one line changed,
// removed, inserted, swapped or cut short, the key gone, and events cut off the end against the chain
// value noted earlier. Each verdict names the first line at fault; list and csv read the events.
#include <filesystem>
#include <sstream>

#include "ledger/ledger.hpp"
#include "ledger/ledger_command.hpp"
#include "ledger/ledger_verify.hpp"
#include "tests/unit/ledger/ledger_fixture.hpp"

namespace krx::test {
namespace {

struct Outcome {
    int status;
    std::string out, err;
};

class LedgerVerify : public LedgerFolder {
  protected:
    LedgerVerify() {
        Ledger ledger(Path("LEDGER.CSV"), clock);
        EXPECT_EQ(ledger.Open(), "");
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
            clock.Advance(86400);
        }
        intact = Read("LEDGER.CSV");
        for (size_t at = 0; at < intact.size();) {
            size_t end = intact.find("\r\n", at) + 2;
            lines.push_back(intact.substr(at, end - at));
            at = end;
        }
    }

    Outcome Command(std::vector<std::string> args) {
        std::ostringstream out, err;
        int status = RunLedgerCommand(args, Path("LEDGER.CSV"), out, err);
        return {status, out.str(), err.str()};
    }
    std::string Joined(const std::vector<std::string>& parts) {
        std::string text;
        for (const auto& p : parts) text += p;
        return text;
    }

    std::string intact;
    std::vector<std::string> lines;  // the header, then the six events, each with its CR LF
};

TEST_F(LedgerVerify, AnIntactLedgerGivesItsEventsAndTheLastChainValueToNote) {
    Outcome run = Command({"verify"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    std::string last_chain = lines[6].substr(lines[6].size() - 66, 64);
    EXPECT_EQ(run.out,
              Path("LEDGER.CSV") +
                  " is intact: 6 events.\nLast event 6 of 2026-12-29T10:02:00+00:00, chain value 6:" +
                  last_chain + "\n");
    EXPECT_EQ(Command({"verify", "--noted", "6:" + last_chain}).status, 0);
}

TEST_F(LedgerVerify, EachKindOfTamperingIsNamedAtItsLine) {
    std::string forged = lines[3];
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
        {"a line cut short", Joined({lines[0], lines[1], lines[2].substr(0, 30)}),
         "line 3 is incomplete: its writing was cut short"},
        {"the header changed", Joined({"number,time\r\n", lines[1]}), "line 1 is not the ledger's header"},
    };
    for (const auto& c : cases) {
        Write("LEDGER.CSV", c.text);
        Outcome run = Command({"verify"});
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), Path("LEDGER.CSV") + " " + c.verdict) << c.what;
        // A large ledger is checked in pieces side by side; a piece that finds a fault leaves the
        // verdict to the reading in order, so it is the same.
        LedgerVerdict by_pieces = VerifyLedger(Path("LEDGER.CSV"), "L", {std::nullopt, 3});
        EXPECT_EQ(by_pieces.problem, VerifyLedger(Path("LEDGER.CSV"), "L", {std::nullopt, 1}).problem)
            << c.what;
        EXPECT_EQ(by_pieces.check, LedgerCheck::Broken) << c.what;
    }
    Write("LEDGER.CSV", intact);
    for (unsigned pieces : {2u, 3u, 6u, 9u}) {
        LedgerVerdict verdict = VerifyLedger(Path("LEDGER.CSV"), "L", {std::nullopt, pieces});
        EXPECT_EQ(verdict.check, LedgerCheck::Intact) << pieces;
        EXPECT_EQ(verdict.events, 6) << pieces;
        EXPECT_EQ(verdict.last_chain, lines[6].substr(lines[6].size() - 66, 64)) << pieces;
        EXPECT_EQ(verdict.last_time, "2026-12-29T10:02:00+00:00") << pieces;
    }
}

TEST_F(LedgerVerify, EventsCutOffTheEndShowAgainstTheNotedChainValue) {
    std::string noted = "6:" + lines[6].substr(lines[6].size() - 66, 64);
    Write("LEDGER.CSV", Joined({lines[0], lines[1], lines[2], lines[3], lines[4]}));
    EXPECT_EQ(Command({"verify"}).status, 0);  // what is left is intact
    Outcome run = Command({"verify", "--noted", noted});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              Path("LEDGER.CSV") + " ends at event 4: event 6, noted earlier, was cut off the end");
    // The same number with another line under it: the chain value tells.
    Write("LEDGER.CSV", Joined({lines[0], lines[1], lines[2], lines[3], lines[4], lines[5], lines[5]}));
    EXPECT_EQ(Command({"verify", "--noted", "5:" + std::string(64, '0')}).status, 1);
}

TEST_F(LedgerVerify, WithoutItsKeyTheLedgerCannotBeChecked) {
    std::filesystem::remove(Path("LEDGER.KEY"));
    Outcome run = Command({"verify"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "krx-ledger: the ledger key " + Path("LEDGER.KEY") + ": No such file or directory; " +
                           Path("LEDGER.CSV") + " cannot be checked without it\n");
    run = Command({"verify", Path("NONE.CSV")});  // no ledger, so no key either: the ledger is named
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "krx-ledger: " + Path("NONE.CSV") + ": No such file or directory\n");
    EXPECT_EQ(Command({"check"}).status, 2);
    for (const char* date : {"24.12.2026", "2026-13-01", "2026-12-00"})
        EXPECT_EQ(Command({"list", "--since", date}).status, 2) << date;
}

TEST_F(LedgerVerify, ListAndCsvGiveTheEventsTheSelectionTakes) {
    Outcome list = Command({"list", "--operator", "cd"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(
        list.out,
        "No.     Time                 Event    Op   Member      Kind    Subject                    Detail\n"
        "5       2026-12-28 10:02:00  call     CD   1234567     SOCSEC                             COM1 = "
        "sim, krx 1.11\n"
        "6       2026-12-29 10:02:00  end      CD   1234567     SOCSEC                             F10\n");
    Outcome table = Command({"list", "--since", "2026-12-25", "--operator", "AB"});
    EXPECT_NE(table.out.find("CLIENT.DAT record 1, digest aaaaaaaaaaaa..."), std::string::npos) << table.out;
    EXPECT_EQ(table.out.find("2026-12-24"), std::string::npos) << table.out;
    Outcome csv = Command({"csv", "--since", "2026-12-25", "--operator", "AB"});
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(csv.out, Joined({lines[0], lines[2], lines[3], lines[4]}));
    Write("LEDGER.CSV", Joined({lines[0], lines[1], "2,yesterday\r\n", lines[3]}));
    Outcome damaged = Command({"csv"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.out, Joined({lines[0], lines[1], lines[3]}));
    EXPECT_NE(damaged.err.find("line 3 is not a ledger line"), std::string::npos) << damaged.err;
}

}  // namespace
}  // namespace krx::test
