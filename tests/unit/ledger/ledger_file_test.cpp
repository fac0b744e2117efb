// The ledger file as an auditor finds it: its header, its numbered and chained lines, its key, its
// modes; numbers going on from the last line after a reopen and after another writer; lines cut
// short by a power cut; and a ledger that cannot be written, in the words the caller shows.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "ledger/ledger.hpp"
#include "ledger/ledger_key.hpp"
#include "ledger/ledger_mac.hpp"
#include "ledger/ledger_verify.hpp"
#include "tests/unit/ledger/ledger_fixture.hpp"

namespace krx::test {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

unsigned Mode(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

using LedgerFile = LedgerFolder;

TEST_F(LedgerFile, ANewLedgerHasItsHeaderItsKeyAndChainedNumberedLines) {
    {
        Ledger ledger(Path("LEDGER.CSV"), clock);
        ASSERT_EQ(ledger.Open(), "");
        ASSERT_EQ(ledger.Append({"call", "AB", "1234567", "CREDIT", "", "COM1 = sim, krx 1.11"}), "");
        clock.Advance(61);
        ASSERT_EQ(ledger.Append({"request", "AB", "1234567", "CREDIT", "=DOE JOHN XXX-XX-6789", "x\ny"}), "");
        ASSERT_EQ(ledger.Sync(), "");
    }
    std::string text = Read("LEDGER.CSV");
    std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 3u) << text;
    EXPECT_EQ(lines[0], "sequence,time,event,operator,member,kind,subject,detail,chain");
    EXPECT_EQ(lines[1].substr(0, lines[1].size() - 64),
              "1,2026-12-24T10:02:00+00:00,call,AB,1234567,CREDIT,,\"COM1 = sim, krx 1.11\",");
    EXPECT_EQ(lines[2].substr(0, lines[2].size() - 64),
              "2,2026-12-24T10:03:01+00:00,request,AB,1234567,CREDIT,'=DOE JOHN XXX-XX-6789,xy,");
    EXPECT_EQ(Mode(Path("LEDGER.CSV")), 0600u);
    EXPECT_EQ(Mode(Path("LEDGER.KEY")), 0600u);
    LedgerKeyRead key = ReadLedgerKey(Path("LEDGER.KEY"));
    ASSERT_EQ(key.key.size(), 32u) << key.problem;

    // Each chain value is the keyed hash of the one before and the line's own cells.
    LedgerMac mac(key.key);
    std::string first = lines[1].substr(lines[1].size() - 64);
    EXPECT_EQ(mac.Chain("", lines[1].substr(0, lines[1].size() - 65)), first);
    EXPECT_EQ(mac.Chain(first, lines[2].substr(0, lines[2].size() - 65)),
              lines[2].substr(lines[2].size() - 64));
    LedgerMac other(std::string(32, 'k'));
    EXPECT_NE(other.Chain("", lines[1].substr(0, lines[1].size() - 65)), first);
    // A request's digest is keyed too, and is no chain value.
    EXPECT_EQ(mac.Digest("DTEC-123-45-6789.\x13\r").size(), 64u);
    EXPECT_NE(mac.Digest("DTEC-123-45-6789.\x13\r"), other.Digest("DTEC-123-45-6789.\x13\r"));
    EXPECT_NE(mac.Digest(lines[1].substr(0, lines[1].size() - 65)), first);
}

TEST_F(LedgerFile, NumbersGoOnFromTheLastLineWhoeverWroteIt) {
    Ledger first(Path("LEDGER.CSV"), clock);
    ASSERT_EQ(first.Open(), "");
    ASSERT_EQ(first.Append({"call", "AB", "1", "CREDIT", "", ""}), "");
    // Another writer (krx-purge) adds a line while the first still has the file open.
    ASSERT_EQ(AppendLedgerEvent(Path("LEDGER.CSV"), clock, {"purged", "", "", "", "LPT1.TXT", "812 days"}),
              "");
    ASSERT_EQ(first.Append({"end", "AB", "1", "CREDIT", "", "done"}), "");
    first.Close();
    Ledger again(Path("LEDGER.CSV"), clock);
    ASSERT_EQ(again.Open(), "");
    EXPECT_EQ(again.last_sequence(), 3);
    ASSERT_EQ(again.Append({"call", "CD", "1", "SOCSEC", "", ""}), "");
    std::vector<std::string> lines = Lines(Read("LEDGER.CSV"));
    ASSERT_EQ(lines.size(), 5u);
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(lines[n].starts_with(std::to_string(n) + ",")) << lines[n];
    EXPECT_NE(lines[2].find(",purged,"), std::string::npos);
}

// A power cut in the middle of a line's write leaves its first bytes. The next writer closes them
// off, chains its event to the last whole line and numbers it after the cut one, which took its
// number when it was written: no number stands for two events, and verify checks on past it.
TEST_F(LedgerFile, ALineCutShortIsClosedOffAndKeepsItsNumber) {
    ASSERT_EQ(AppendLedgerEvent(Path("LEDGER.CSV"), clock, {"call", "AB", "1", "CREDIT", "", ""}), "");
    ASSERT_EQ(AppendLedgerEvent(Path("LEDGER.CSV"), clock, {"end", "AB", "1", "CREDIT", "", "done"}), "");
    const std::string whole = Read("LEDGER.CSV");
    const std::vector<std::string> lines = Lines(whole);  // the header, event 1, event 2
    const std::string two = lines[2];
    const std::string up_to_one = whole.substr(0, whole.size() - two.size() - 2);
    const std::string chain_one = lines[1].substr(lines[1].size() - 64),
                      chain_two = two.substr(two.size() - 64);
    LedgerMac mac(ReadLedgerKey(Path("LEDGER.KEY")).key);
    struct Case {
        const char* what;
        std::string after_one, closed;  // what follows event 1's line, and that once closed off
        long long next;                 // the next event's number
        std::string follows;            // the chain value it goes on from
        LedgerCheck check;
    } cases[] = {
        {"cut in its time", "2,2026-12-24T10:0", "2,2026-12-24T10:0\r\n", 3, chain_one,
         LedgerCheck::CutShort},
        {"cut in its number", "2", "2\r\n", 3, chain_one, LedgerCheck::CutShort},
        {"cut in a quoted cell", "2,2026-12-24T10:02:00+00:00,end,AB,1,CREDIT,,\"hung up, F1",
         "2,2026-12-24T10:02:00+00:00,end,AB,1,CREDIT,,\"hung up, F1\r\n", 3, chain_one,
         LedgerCheck::CutShort},
        {"closed off, then another cut", "2,2026\r\n3,2026-12-24", "2,2026\r\n3,2026-12-24\r\n", 4, chain_one,
         LedgerCheck::CutShort},
        {"cut after its CR: whole with its LF", two + "\r", two + "\r\n", 3, chain_two, LedgerCheck::Intact},
    };
    for (const auto& c : cases) {
        Write("LEDGER.CSV", up_to_one + c.after_one);
        ASSERT_EQ(
            AppendLedgerEvent(Path("LEDGER.CSV"), clock, {"purged", "", "", "backup", "CLIENT.BAK", ""}), "")
            << c.what;
        ASSERT_EQ(AppendLedgerEvent(Path("LEDGER.CSV"), clock, {"call", "CD", "1", "SOCSEC", "", ""}), "")
            << c.what;
        std::string text = Read("LEDGER.CSV");
        ASSERT_TRUE(text.starts_with(up_to_one + c.closed)) << c.what << "\n" << text;
        std::vector<std::string> added = Lines(text.substr(up_to_one.size() + c.closed.size()));
        ASSERT_EQ(added.size(), 2u) << c.what << "\n" << text;
        EXPECT_TRUE(added[0].starts_with(std::to_string(c.next) + ",")) << c.what << "\n" << text;
        EXPECT_TRUE(added[1].starts_with(std::to_string(c.next + 1) + ",")) << c.what << "\n" << text;
        EXPECT_EQ(mac.Chain(c.follows, added[0].substr(0, added[0].size() - 65)),
                  added[0].substr(added[0].size() - 64))
            << c.what;
        LedgerVerdict verdict = VerifyLedger(Path("LEDGER.CSV"), "L");
        EXPECT_EQ(verdict.check, c.check) << c.what << ": " << verdict.problem;
        EXPECT_EQ(verdict.events, c.next + 1) << c.what;
    }
}

TEST_F(LedgerFile, ALedgerThatCannotBeWrittenSaysWhy) {
    std::string ledger = Path("LEDGER.CSV");
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::string problem;
    } cases[] = {
        {"no such folder", [] {},
         "Inquiry ledger " + Path("none/LEDGER.CSV") + " cannot be written: No such file or directory"},
        {"a link planted as the ledger",
         [&] { std::filesystem::create_symlink(Path("elsewhere.csv"), ledger); },
         "Inquiry ledger " + ledger + " cannot be written: is a symbolic link"},
        {"its key removed",
         [&] {
             AppendLedgerEvent(ledger, clock, {"call", "", "", "", "", ""});
             std::filesystem::remove(Path("LEDGER.KEY"));
         },
         "Inquiry ledger " + ledger + " cannot be written: its key " + Path("LEDGER.KEY") +
             ": No such file or directory"},
        {"a key of the wrong size", [&] { Write("LEDGER.KEY", "short"); },
         "Inquiry ledger " + ledger + " cannot be written: its key " + Path("LEDGER.KEY") +
             ": not a ledger key (it must be 32 bytes)"},
        {"a last line another hand wrote",
         [&] {
             AppendLedgerEvent(ledger, clock, {"call", "", "", "", "", ""});
             Write("LEDGER.CSV", Read("LEDGER.CSV") + "3,yesterday,call\r\n");
         },
         "Inquiry ledger " + ledger +
             " cannot be written: its last line is not a ledger line (its last cell is not a chain value); "
             "check "
             "it with krx-ledger verify"},
        {"a last line cut short with another number than the writer gave it",
         [&] {
             AppendLedgerEvent(ledger, clock, {"call", "", "", "", "", ""});
             Write("LEDGER.CSV", Read("LEDGER.CSV") + "7,2026-12-24T10:0");
         },
         "Inquiry ledger " + ledger +
             " cannot be written: its last line is not a ledger line: it is cut short, but not numbered 2 "
             "after the line before it; check it with krx-ledger verify"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(ledger);
        std::filesystem::remove(Path("LEDGER.KEY"));
        c.setup();
        std::string path = std::string(c.what) == "no such folder" ? Path("none/LEDGER.CSV") : ledger;
        std::string before = Read("LEDGER.CSV");
        EXPECT_EQ(AppendLedgerEvent(path, clock, {"call", "AB", "1", "CREDIT", "", ""}), c.problem) << c.what;
        EXPECT_EQ(Read("LEDGER.CSV"), before) << c.what;  // a ledger refused is left as it was
    }
    EXPECT_FALSE(std::filesystem::exists(Path("elsewhere.csv")));
    EXPECT_EQ(AppendLedgerEvent("", clock, {"call", "AB", "1", "CREDIT", "", ""}), "");  // no ledger kept
}

}  // namespace
}  // namespace krx::test
