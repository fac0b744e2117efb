// The inquiry ledger of whole calls on the virtual clock: what each kind of call records, each
// request's digest of the bytes the bureau received, terminal mode with the purpose asked, no ledger
// at all, and a ledger that fails in the middle of a call.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "ledger/ledger_key.hpp"
#include "ledger/ledger_line.hpp"
#include "ledger/ledger_mac.hpp"
#include "tests/unit/access/call_fixture.hpp"

namespace krx::test {
namespace {

class LedgerCall : public CallTest {
  protected:
    // The events of LEDGER.CSV after its header.
    std::vector<LedgerRecord> Events() const {
        std::vector<LedgerRecord> events;
        std::string text = h.ReadFile("LEDGER.CSV").value_or("");
        ledger_text = text;
        for (size_t at = text.find("\r\n") + 2, end; (end = text.find("\r\n", at)) != std::string::npos;
             at = end + 2) {
            LedgerRecord record;
            EXPECT_EQ(ParseLedgerLine(std::string_view(text).substr(at, end - at), record), "");
            record.cells = {};  // points into the text, which goes
            events.push_back(record);
        }
        return events;
    }
    static std::vector<std::string> Words(const std::vector<LedgerRecord>& events) {
        std::vector<std::string> words;
        for (const auto& e : events) words.push_back(e.event.event);
        return words;
    }
    std::string Digest(const std::string& bytes) const {
        LedgerKeyRead key = ReadLedgerKey(h.Path("LEDGER.KEY"));
        return LedgerMac(key.key).Digest(bytes);
    }
    mutable std::string ledger_text;
};

struct KindCase {
    const char* access;
    std::vector<std::string> words;
    std::vector<std::string> subjects;  // of the requests, in order
    std::vector<std::string> where;     // the file and record of each
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.access; }

class LedgerKinds : public LedgerCall, public ::testing::WithParamInterface<KindCase> {};

// Each request's digest is the keyed hash of what the bureau received of it, up to and with its
// end-of-request mark (and, for a list request, the carriage return after it).
TEST_P(LedgerKinds, RecordEachRequestWithTheDigestOfTheBytesSent) {
    const KindCase& c = GetParam();
    h.G.ACCESS = c.access;
    ClientRecord roe = Consumer("ROE", "MARY");
    roe[5] = "987-65-4321";
    PostClients({Consumer("SMITH", "JOHN"), roe});
    h.G.SOCSEC[2] = "123-45-6789";
    h.G.SOCSEC[5] = "987-65-4321";
    h.G.SOCSECLOADED = kYes;
    h.G.DECODE[1] = "1234567";
    h.G.DECODELOADED = kYes;
    h.G.CLIENTFILE = "CLIENT.DAT";  // as the menu names them
    h.G.SOCSECFILE = "SOCSEC.DAT";
    h.G.DECODEFILE = "DECODE.DAT";
    TypeForm();
    Call();
    std::vector<LedgerRecord> events = Events();
    ASSERT_EQ(Words(events), c.words) << ledger_text;
    // What the bureau took as requests, without the decode opening and closing.
    std::vector<std::string> requests;
    for (const std::string& r : sim.bureau().requests())
        if (r != "ARDT." && r != "ARDT-END.") requests.push_back(r);
    size_t n = 0;
    for (const LedgerRecord& e : events) {
        EXPECT_EQ(e.event.operator_initials, "AB");
        EXPECT_EQ(e.event.member, "1234567");
        EXPECT_EQ(e.event.kind, c.access);
        if (e.event.event != "request") continue;
        ASSERT_LT(n, requests.size());
        bool credit = requests[n].starts_with("N");
        std::string sent = requests[n] + (credit ? "\x13" : "\x13\r");
        EXPECT_EQ(e.event.subject, c.subjects[n]);
        EXPECT_EQ(e.event.detail, c.where[n] + ", digest " + Digest(sent)) << requests[n];
        ++n;
    }
    EXPECT_EQ(n, requests.size());
    EXPECT_TRUE(events.back().event.detail == "hung up") << events.back().event.detail;
    for (const char* secret : {"123-45-6789", "987-65-4321", "1234567-4321"})  // nor the log-in
        EXPECT_EQ(ledger_text.find(secret), std::string::npos) << secret;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LedgerKinds,
    ::testing::Values(
        KindCase{"CREDIT",
                 {"call", "request", "reply", "request", "reply", "end"},
                 {"SMITH JOHN XXX-XX-6789", "ROE MARY XXX-XX-4321"},
                 {"CLIENT.DAT record 1", "CLIENT.DAT record 2"}},
        KindCase{"SOCSEC",
                 {"call", "request", "reply", "request", "reply", "end"},
                 {"XXX-XX-6789", "XXX-XX-4321"},
                 {"SOCSEC.DAT entry 2", "SOCSEC.DAT entry 5"}},
        KindCase{"DECODE", {"call", "request", "reply", "end"}, {"1234567"}, {"DECODE.DAT entry 1"}},
        KindCase{"ALL",
                 {"call", "request", "reply", "request", "reply", "request", "reply", "request", "reply",
                  "request", "reply", "end"},
                 {"SMITH JOHN XXX-XX-6789", "ROE MARY XXX-XX-4321", "XXX-XX-6789", "XXX-XX-4321", "1234567"},
                 {"CLIENT.DAT record 1", "CLIENT.DAT record 2", "SOCSEC.DAT entry 2", "SOCSEC.DAT entry 5",
                  "DECODE.DAT entry 1"}}),
    [](const ::testing::TestParamInfo<KindCase>& kind) { return std::string(kind.param.access); });

// The purpose follows the initials; terminal mode's own two questions come after it and keep their
// meaning. A terminal-mode call has no stored requests: its start, purpose and end are recorded.
TEST_F(LedgerCall, TerminalModeWithThePurposeAskedRecordsItsStartPurposeAndEnd) {
    h.settings.Set("PURPOSE", "ask");
    h.G.ACCESS = "KSR";
    TypeForm();
    h.keys.At(3).Type("coll\r").At(4).Type("\r").At(5).Type("Y\r");  // log in, auto CTRL-S
    h.keys.At(100).Type("DTEC-123-45-6789.\r").At(200).Press(key::F(10));
    Call();
    EXPECT_EQ(sim.bureau().logins_accepted(), 1);
    EXPECT_EQ(sim.bureau().requests(), std::vector<std::string>{"DTEC-123-45-6789."});  // Enter sent CTRL-S
    std::vector<LedgerRecord> events = Events();
    ASSERT_EQ(Words(events), (std::vector<std::string>{"call", "purpose", "end"})) << ledger_text;
    EXPECT_EQ(events[1].event.subject, "COLL");
    EXPECT_EQ(events[2].event.detail, "F10, hung up");
}

// Off, no file is made and nothing is asked: the same requests go again, as they always did.
TEST_F(LedgerCall, WithoutALedgerNothingIsRecordedOrAsked) {
    h.settings.Set("LEDGER", "");
    PostClients({Consumer("SMITH", "JOHN")});
    for (int call = 0; call < 2; ++call) {
        TypeForm(h.clock.Now() + 1);
        Call();
    }
    EXPECT_EQ(sim.bureau().requests().size(), 2u);
    EXPECT_FALSE(h.ReadFile("LEDGER.CSV"));
    EXPECT_FALSE(h.ReadFile("LEDGER.KEY"));
    EXPECT_FALSE(Shown("Send them again (Y/N)"));
}

// A ledger with a long path that cannot be written stops the call with a message that fits its
// row: the path gives way first, down to its file name; a message still too long is said in turn
// in pieces, so neither the file, the reason nor that no call is made is cut out.
TEST_F(LedgerCall, ALongLedgerPathIsShortenedSoTheReasonStaysOnTheRow) {
    struct Case {
        std::string path;
        bool folder;  // made as a folder, not a file
        std::string row;
    } cases[] = {
        {h.Path("office-records/kept/for/the/auditors/of/the/bureau/LEDGER.CSV"), true,
         "Inquiry ledger .../LEDGER.CSV cannot be written: Is a directory; no call is made"},
        // Too long for one row even as ".../L.csv": said in two messages, the path whole.
        {"/nonexistent/dir/L.csv", false, "Inquiry ledger /nonexistent/dir/L.csv cannot be written:"},
        {"/nonexistent/dir/L.csv", false, "No such file or directory; no call is made"},
    };
    for (const Case& c : cases) {
        if (c.folder)
            std::filesystem::create_directories(c.path);  // whoever runs the test can write anywhere
        h.settings.Set("LEDGER", c.path);
        PostClients({Consumer("SMITH", "JOHN")});
        TypeForm(h.clock.Now() + 1);
        Call();
        EXPECT_EQ(sim.bureau().requests().size(), 0u) << c.path;
        EXPECT_TRUE(ShownOnRow(25, c.row)) << h.Row(25);
    }
}

// A ledger that stops taking lines (here the file size limit, as a full disk would) ends the call
// before the next request goes: no report is bought unrecorded.
TEST_F(LedgerCall, ALedgerThatFailsDuringTheCallEndsItBeforeTheNextRequest) {
    PostClients({Consumer("SMITH", "JOHN"), Consumer("ROE", "MARY")});
    h.settings.Set("RESEND_DAYS", "0");
    TypeForm();
    Call();
    ASSERT_EQ(sim.bureau().requests().size(), 2u);
    size_t size = h.ReadFile("LEDGER.CSV")->size();
    // Room for the next call's first line, not for its first request.
    rlimit limit{}, before{};
    ::getrlimit(RLIMIT_FSIZE, &before);
    limit = before;
    limit.rlim_cur = size + 150;
    ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    TypeForm(h.clock.Now() + 1);
    Call();
    ::setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(sim.bureau().requests().size(), 2u);  // nothing of the second call's requests
    EXPECT_TRUE(Shown("Inquiry ledger LEDGER.CSV cannot be written: File too large; the call is ended"));
    EXPECT_EQ(sim.bureau().logins_accepted(), 2);
    EXPECT_FALSE(sim.is_open());
}

}  // namespace
}  // namespace krx::test
