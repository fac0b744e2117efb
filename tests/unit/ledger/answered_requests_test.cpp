// The look-up a call makes before its port opens: which requests had a complete reply lately.
#include "ledger/answered_requests.hpp"

#include "ledger/ledger.hpp"
#include "ledger/ledger_time.hpp"
#include "tests/unit/ledger/ledger_fixture.hpp"

namespace krx::test {
namespace {

using AnsweredLookup = LedgerFolder;

std::string Digest(char c) { return std::string(64, c); }

TEST_F(AnsweredLookup, OnlyCompleteRepliesWithinTheDaysAskedCount) {
    Ledger ledger(Path("LEDGER.CSV"), clock);
    ASSERT_EQ(ledger.Open(), "");
    auto request = [&](char digest, const char* subject) {
        ledger.Append(
            {"request", "AB", "1", "CREDIT", subject, "CLIENT.DAT record 1, digest " + Digest(digest)});
    };
    auto reply = [&](const char* how) { ledger.Append({"reply", "AB", "1", "CREDIT", "", how}); };
    // Ten days ago: D answered.
    ledger.Append({"call", "AB", "1", "CREDIT", "", ""});
    request('d', "OLD ONE XXX-XX-0001");
    reply("complete, 900 bytes, LPT1");
    ledger.Append({"end", "AB", "1", "CREDIT", "", "done"});
    clock.Advance(10 * 86400);
    // Today: A answered, B cut, C never answered (the call ended first); then A again, cut.
    ledger.Append({"call", "AB", "1", "CREDIT", "", ""});
    request('a', "DOE JOHN XXX-XX-6789");
    reply("complete, 812 bytes, LPT1");
    clock.Advance(60);
    request('b', "ROE JANE XXX-XX-4321");
    reply("cut: the connection was lost, 120 bytes, LPT1");
    ledger.Append({"end", "AB", "1", "CREDIT", "", "line lost"});
    ledger.Append({"call", "AB", "1", "CREDIT", "", ""});
    request('c', "POE EDGAR XXX-XX-1849");
    ledger.Append({"end", "AB", "1", "CREDIT", "", "F10"});
    ledger.Append({"call", "AB", "1", "CREDIT", "", ""});
    request('a', "DOE JOHN XXX-XX-6789");
    reply("cut: the call was ended, 10 bytes, LPT1");
    ledger.Append({"end", "AB", "1", "CREDIT", "", "F10"});

    AnsweredRequests answered = AnsweredSince(Path("LEDGER.CSV"), EpochSeconds(clock.Wall()) - 7 * 86400);
    EXPECT_EQ(answered.problem, "");
    ASSERT_EQ(answered.by_digest.size(), 1u);
    EXPECT_EQ(answered.by_digest[Digest('a')].subject, "DOE JOHN XXX-XX-6789");
    EXPECT_EQ(answered.by_digest[Digest('a')].time, "2027-01-03T10:02:00+00:00");
    // Asked for eleven days, D counts too.
    EXPECT_EQ(AnsweredSince(Path("LEDGER.CSV"), EpochSeconds(clock.Wall()) - 11 * 86400).by_digest.size(),
              2u);
    EXPECT_TRUE(AnsweredSince(Path("NONE.CSV"), 0).by_digest.empty());
    EXPECT_EQ(AnsweredSince(Path("NONE.CSV"), 0).problem, "");
}

}  // namespace
}  // namespace krx::test
