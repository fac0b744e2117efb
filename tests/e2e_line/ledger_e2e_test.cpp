// The inquiry ledger through the real programs, in real time against krx-bureau: a call's events as
// the office's auditor finds them in LEDGER.CSV, checked with krx-ledger; the same requests not
// pulled twice by mistake; a call cut in its second reply taken up where it stopped; a ledger that
// cannot be written stopping the call before anything is dialled; the permissible purpose asked for.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>

#include "drive/pty_program.hpp"
#include "drive/work_dir.hpp"
#include "tests/e2e_line/bureau_process.hpp"
#include "tests/harness/quit_with_f9.hpp"

namespace krx::e2e {
namespace {

// Seconds a whole call may take: the modem check alone is 10.5 s and the hang-up about 11 s.
constexpr double kCall = 90;
// A security code that cannot turn up by chance in a hex digest or chain value.
const std::string kCode = "QZKW";

// A credit inquiry's 27 fields, written with bars between them.
std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == '|')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// Two consumers on file; the second's name would be a formula in a spreadsheet.
void WriteOffice(WorkDir& work, const std::string& com1, const std::string& extra = "") {
    work.WriteLines("DEFAULT.DAT",
                    {"1234567", "5551212", "1", "1", "1", "Y", "1200", "10", "T", "2", "1", ""});
    work.Write("krx.conf", "SCREENS = " + SourceDir() + "/screens\nCOM1 = " + com1 + "\nLOCKDIR = " +
                               work.path() + "\nLPT1 = " + work.Path("LPT1.TXT") + "\n" + extra);
    std::vector<std::string> lines;
    for (const char* consumer :
         {"DOE|JOHN|Q||123-45-6789|01/02/50|||||ACME|CLERK|12|MAIN ST||SPRINGFIELD|IL|62701|N||||||||I",
          "=ROE|JANE|||987-65-4321|03/04/60|||||||9|ELM ST||SPRINGFIELD|IL|62701|N||||||||I"})
        for (const std::string& field : Fields(consumer)) lines.push_back(field);
    work.WriteLines("CLIENT.DAT", lines);
}

std::vector<std::string> BureauOptions(const WorkDir& work, std::vector<std::string> more = {}) {
    std::vector<std::string> options = {
        "--member", "1234567",     "--code", kCode,   "--connect-delay",
        "2",        "--char-time", "0.002",  "--log", work.Path("bureau.log")};
    options.insert(options.end(), more.begin(), more.end());
    return options;
}

// krx4 on its own for a credit call, the access form answered as far as the initials.
std::unique_ptr<PtyProgram> StartCall(const WorkDir& work) {
    auto krx4 = std::make_unique<PtyProgram>(Launch(KrxProgram(4)).In(work.path()));
    if (!krx4->WaitForTextAnywhere("DEBUG (Y/N):")) return krx4;
    krx4->Type("N\r");
    if (!krx4->WaitForTextAnywhere("ACCESS:")) return krx4;
    krx4->Type("CREDIT\r");
    if (!krx4->WaitForTextAnywhere("Security Code")) return krx4;
    krx4->Type(kCode);
    if (!krx4->WaitForTextAnywhere(":****")) return krx4;
    krx4->Type("\rAB\r");
    return krx4;
}

// At the main menu after the call: the intro screen of KRX0 started afresh, then out.
void BackAtTheMenuAndOut(PtyProgram& krx4, double seconds = kCall) {
    ASSERT_TRUE(krx4.WaitForText(5, 42, "1.11", seconds)) << krx4.Dump();
    krx4.Type(" ");
    krx4.WaitForQuiet(0.5);
    ASSERT_NO_FATAL_FAILURE(QuitWithF9(krx4));
}

struct Event {
    std::string event, subject, detail;
};

// The events of a ledger: the header skipped, each line's third, seventh and eighth cells (cells
// here hold no quotes and no commas but in the detail, which is the last but one).
std::vector<Event> Events(const std::string& text) {
    std::vector<Event> events;
    size_t at = text.find("\r\n") + 2;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
        std::string line = text.substr(at, end - at);
        std::vector<std::string> cells;
        size_t from = 0;
        for (int i = 0; i < 6; ++i) {
            size_t comma = line.find(',', from);
            cells.push_back(line.substr(from, comma - from));
            from = comma + 1;
        }
        size_t chain = line.rfind(',');
        std::string rest = line.substr(from, chain - from);  // subject,detail
        std::string subject = rest.substr(0, rest.find(','));
        std::string detail = rest.substr(rest.find(',') + 1);
        if (detail.size() > 1 && detail.front() == '"') detail = detail.substr(1, detail.size() - 2);
        events.push_back({cells[2], subject, detail});
    }
    return events;
}

std::vector<std::string> Words(const std::vector<Event>& events) {
    std::vector<std::string> words;
    for (const auto& e : events) words.push_back(e.event);
    return words;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

struct CommandRun {
    int status = -1;
    std::string out;
};

// krx-ledger as an auditor runs it, in the office folder.
CommandRun Ledger(const WorkDir& work, const std::string& args) {
    CommandRun run;
    std::string command = "cd '" + work.path() + "' && '" KRX_LEDGER_PROGRAM "' " + args + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
    int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

unsigned Mode(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(LedgerCall, TwoCreditRequestsRecordedVerifiedAndNotPulledTwiceByMistake) {
    WorkDir work;
    BureauProcess bureau(BureauOptions(work));
    WriteOffice(work, bureau.device());

    auto krx4 = StartCall(work);
    ASSERT_TRUE(krx4->WaitForTextAnywhere("Terminating Connection", kCall)) << krx4->Dump();
    BackAtTheMenuAndOut(*krx4);

    std::string ledger = work.Read("LEDGER.CSV").value_or("");
    std::vector<Event> events = Events(ledger);
    ASSERT_EQ(Words(events),
              (std::vector<std::string>{"call", "request", "reply", "request", "reply", "end"}))
        << ledger;
    EXPECT_EQ(events[1].subject, "DOE JOHN XXX-XX-6789");
    EXPECT_EQ(events[3].subject, "'=ROE JANE XXX-XX-4321");  // never run by a spreadsheet
    EXPECT_TRUE(events[1].detail.starts_with("CLIENT.DAT record 1, digest ")) << events[1].detail;
    EXPECT_TRUE(events[4].detail.starts_with("complete, ")) << events[4].detail;
    EXPECT_TRUE(events[4].detail.ends_with(" bytes, LPT1")) << events[4].detail;
    EXPECT_EQ(events[5].detail, "hung up");
    for (const char* secret : {"123-45-6789", "987-65-4321", "QZKW"})
        EXPECT_EQ(ledger.find(secret), std::string::npos) << secret << "\n" << ledger;
    EXPECT_EQ(Mode(work.Path("LEDGER.CSV")), 0600u);
    EXPECT_EQ(Mode(work.Path("LEDGER.KEY")), 0600u);
    EXPECT_EQ(std::filesystem::file_size(work.Path("LEDGER.KEY")), 32u);

    CommandRun verify = Ledger(work, "verify");
    EXPECT_EQ(verify.status, 0) << verify.out;
    EXPECT_NE(verify.out.find("LEDGER.CSV is intact: 6 events."), std::string::npos) << verify.out;

    // Altered, removed, swapped: each found at its line, in a copy beside its key.
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = ledger.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(ledger.substr(at, end + 2 - at));
    std::string altered = lines[3];
    altered[altered.find("DOE")] = 'R';  // line 4: the reply to the first request
    struct Case {
        std::string text, verdict;
    } cases[] = {
        {lines[0] + lines[1] + lines[2] + altered + lines[4] + lines[5] + lines[6], "line 4 was altered"},
        {lines[0] + lines[1] + lines[2] + lines[4] + lines[5] + lines[6],
         "line 4 comes after a removed line"},
        {lines[0] + lines[1] + lines[3] + lines[2] + lines[4] + lines[5] + lines[6],
         "line 3 and the line after it were swapped"},
    };
    for (const auto& c : cases) {
        work.Write("COPY.CSV", c.text);
        CommandRun run = Ledger(work, "verify COPY.CSV");
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("COPY.CSV " + c.verdict), std::string::npos) << run.out;
    }
    std::filesystem::rename(work.Path("LEDGER.KEY"), work.Path("KEY.AWAY"));
    EXPECT_EQ(Ledger(work, "verify").status, 2);
    std::filesystem::rename(work.Path("KEY.AWAY"), work.Path("LEDGER.KEY"));

    // The same two requests again: both were answered; N leaves both out and no call is made.
    std::string bureau_log = work.Read("bureau.log").value_or("");
    krx4 = StartCall(work);
    ASSERT_TRUE(krx4->WaitForTextAnywhere("2 of 2 requests were answered before:")) << krx4->Dump();
    EXPECT_TRUE(krx4->WaitForTextAnywhere("DOE JOHN XXX-XX-6789 on ")) << krx4->Dump();
    EXPECT_TRUE(krx4->WaitForTextAnywhere("=ROE JANE XXX-XX-4321 on ")) << krx4->Dump();
    ASSERT_TRUE(krx4->WaitForTextAnywhere("Send them again (Y/N)")) << krx4->Dump();
    krx4->Type("N");
    BackAtTheMenuAndOut(*krx4, 20);
    EXPECT_EQ(work.Read("bureau.log").value_or(""), bureau_log);  // the port was never opened
    ledger = work.Read("LEDGER.CSV").value_or("");
    events = Events(ledger);
    ASSERT_EQ(events.size(), 8u) << ledger;
    EXPECT_EQ(events[6].event, "skipped");
    EXPECT_EQ(events[6].subject, "DOE JOHN XXX-XX-6789");
    EXPECT_EQ(events[7].event, "skipped");
    EXPECT_EQ(Ledger(work, "verify").status, 0);
    EXPECT_EQ(bureau.Stop(), 0);
}

TEST(LedgerCall, ACallCutInItsSecondReplyIsTakenUpWhereItStopped) {
    WorkDir work;
    BureauProcess bureau(BureauOptions(work, {"--drop-in-reply", "100", "--drop-after", "1"}));
    WriteOffice(work, bureau.device());

    auto krx4 = StartCall(work);
    ASSERT_TRUE(krx4->WaitForTextAnywhere("Connection has been lost", kCall)) << krx4->Dump();
    BackAtTheMenuAndOut(*krx4);
    std::vector<Event> events = Events(work.Read("LEDGER.CSV").value_or(""));
    ASSERT_EQ(Words(events),
              (std::vector<std::string>{"call", "request", "reply", "request", "reply", "end"}));
    EXPECT_TRUE(events[2].detail.starts_with("complete, ")) << events[2].detail;
    EXPECT_TRUE(events[4].detail.starts_with("cut, the connection was lost, ")) << events[4].detail;
    EXPECT_EQ(events[5].detail, "connection has been lost, hung up");

    // Only the first was answered: the question names it alone, and N sends the second.
    krx4 = StartCall(work);
    ASSERT_TRUE(krx4->WaitForTextAnywhere("1 of 2 requests were answered before:")) << krx4->Dump();
    EXPECT_TRUE(krx4->WaitForTextAnywhere("DOE JOHN XXX-XX-6789 on ")) << krx4->Dump();
    EXPECT_EQ(krx4->Dump().find("ROE JANE"), std::string::npos) << krx4->Dump();
    ASSERT_TRUE(krx4->WaitForTextAnywhere("Send them again (Y/N)")) << krx4->Dump();
    krx4->Type("n");
    ASSERT_TRUE(krx4->WaitForTextAnywhere("Terminating Connection", kCall)) << krx4->Dump();
    BackAtTheMenuAndOut(*krx4);
    std::string log = work.Read("bureau.log").value_or("");
    EXPECT_EQ(Count(log, "to modem    NM-DOE,JOHN,Q."), 1u) << log;
    EXPECT_EQ(Count(log, "to modem    NM-=ROE,JANE."), 2u) << log;
    events = Events(work.Read("LEDGER.CSV").value_or(""));
    ASSERT_EQ(events.size(), 11u);
    EXPECT_EQ(Words({events.begin() + 6, events.end()}),
              (std::vector<std::string>{"call", "skipped", "request", "reply", "end"}));
    EXPECT_EQ(events[7].subject, "DOE JOHN XXX-XX-6789");
    EXPECT_EQ(events[8].subject, "'=ROE JANE XXX-XX-4321");
    EXPECT_EQ(Ledger(work, "verify").status, 0);
}

TEST(LedgerCall, ALedgerThatCannotBeWrittenStopsTheCallBeforeAnythingIsDialled) {
    WorkDir work;
    BureauProcess bureau(BureauOptions(work));
    WriteOffice(work, bureau.device());
    std::filesystem::create_directory(work.Path("LEDGER.CSV"));  // whoever runs the test can write anywhere
    auto krx4 = StartCall(work);
    ASSERT_TRUE(krx4->WaitForTextAnywhere(
        "Inquiry ledger LEDGER.CSV cannot be written: Is a directory; no call is made"))
        << krx4->Dump();
    BackAtTheMenuAndOut(*krx4, 20);
    EXPECT_EQ(work.Read("bureau.log").value_or("").find("AT Z"), std::string::npos);
    EXPECT_FALSE(work.Read("LPT1.TXT"));  // not even the printer was opened
}

TEST(LedgerCall, APermissiblePurposeIsAskedForAndOnlyACodeOfTheListTaken) {
    WorkDir work;
    BureauProcess bureau(BureauOptions(work));
    WriteOffice(work, bureau.device(), "PURPOSE = ask\nPURPOSES = CRED,EMPL\n");
    auto krx4 = StartCall(work);
    ASSERT_TRUE(krx4->WaitForTextAnywhere("Permissible purpose")) << krx4->Dump();
    krx4->Type("\r");
    // The form comes back on the field once the message has gone, discarding what was typed before.
    auto form_again = [&] {
        krx4->WaitFor([&] { return krx4->Row(25).find_first_not_of(' ') == std::string::npos; });
        krx4->WaitForQuiet(0.3);
    };
    ASSERT_TRUE(krx4->WaitForTextAnywhere("The permissible purpose is missing; it is one of CRED,EMPL"))
        << krx4->Dump();
    form_again();
    krx4->Type("INSU\r");
    ASSERT_TRUE(krx4->WaitForTextAnywhere("INSU is not one of the purpose codes CRED,EMPL")) << krx4->Dump();
    form_again();
    krx4->Type("empl\r");
    ASSERT_TRUE(krx4->WaitForTextAnywhere("Initializing Modem", 20)) << krx4->Dump();
    krx4->F(10);
    BackAtTheMenuAndOut(*krx4);
    std::vector<Event> events = Events(work.Read("LEDGER.CSV").value_or(""));
    ASSERT_EQ(Words(events), (std::vector<std::string>{"call", "purpose", "end"}));
    EXPECT_EQ(events[1].subject, "EMPL");
    EXPECT_EQ(events[2].detail, "F10, hung up");
}

}  // namespace
}  // namespace krx::e2e
