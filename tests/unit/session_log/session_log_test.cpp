// The session log as an installer reads it: the bytes of the file after a call on the virtual
// clock, its timestamps, the masking of the security code, its mode, and a log that cannot be
// written, which is reported once while the call goes on.
#include "access/session_log.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace krx {
namespace {

class SessionLogTest : public ::testing::Test {
  protected:
    SessionLogTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "krx-log-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        clock.SetDate(2026, 3, 14);
    }
    ~SessionLogTest() override { std::filesystem::remove_all(folder); }

    std::string Read(const std::string& name) const {
        std::ifstream in(folder + "/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string folder;
    VirtualClock clock{9 * 3600.0 + 30 * 60};  // 09:30
};

TEST_F(SessionLogTest, OneLinePerEventOrLineOfTextWithControlsByNameAndTheCodeMasked) {
    SessionLog log(folder + "/session.log", clock);
    log.CallStarted("COM1", "tls:gateway.office:4001", "SOCSEC");
    clock.Advance(0.25);
    log.Sent("AT Z\r");
    clock.Advance(0.1);
    log.Received("AT Z\r\r\nO");  // a line end split between two reads, and a line in two pieces
    clock.Advance(0.05);
    log.Received("K\r");
    clock.Advance(0.01);
    log.Received("\n\r\n\x1b]0;owned\x07PLEASE SIGN-ON");  // no empty lines; no raw escape
    clock.Advance(1.2);
    SecretText code("4321");
    log.SetSecret(&code);
    log.Sent("1234567-4321,AB,1.\r");
    log.Sent("\x13");
    clock.Advance(0.5);
    log.Received("1234567-43");  // the modem's echo, the code in two reads
    log.Received("21,AB,1.\r\nPROCEED");
    log.SetSecret(nullptr);
    clock.Advance(0.004);
    log.Note("hanging up");
    log.Sent("ID-9999", 3, 4);
    log.CallEnded("hung up");

    EXPECT_EQ(
        Read("session.log"),
        "2026-03-14T09:30:00.000+00:00 note     call started: COM1 = tls:gateway.office:4001, access SOCSEC\n"
        "2026-03-14T09:30:00.250+00:00 sent     AT Z{C/R}\n"
        "2026-03-14T09:30:00.350+00:00 received AT Z\n"
        "2026-03-14T09:30:00.350+00:00 received OK\n"
        "2026-03-14T09:30:00.410+00:00 received {esc}]0;owned{CTRL G}PLEASE SIGN-ON\n"
        "2026-03-14T09:30:01.610+00:00 sent     1234567-****,AB,1.{C/R}\n"
        "2026-03-14T09:30:01.610+00:00 sent     {CTRL S}\n"
        "2026-03-14T09:30:02.110+00:00 received 1234567-****,AB,1.\n"
        "2026-03-14T09:30:02.110+00:00 received PROCEED\n"
        "2026-03-14T09:30:02.114+00:00 note     hanging up\n"
        "2026-03-14T09:30:02.114+00:00 sent     ID-****\n"
        "2026-03-14T09:30:02.114+00:00 note     call ended: hung up\n");
}

TEST(Iso8601, LocalTimeToTheMillisecondWithItsOffset) {
    struct Case {
        WallTime time;
        const char* text;
    };
    for (const Case& c : {Case{{2026, 1, 5, 9, 0, 1, 250, 60}, "2026-01-05T09:00:01.250+01:00"},
                          Case{{2026, 12, 31, 23, 59, 59, 999, -300}, "2026-12-31T23:59:59.999-05:00"},
                          Case{{2027, 7, 1, 0, 0, 0, 7, 330}, "2027-07-01T00:00:00.007+05:30"},
                          Case{{2026, 6, 1, 12, 0, 0, 0, -30}, "2026-06-01T12:00:00.000-00:30"}})
        EXPECT_EQ(Iso8601(c.time), c.text);

    VirtualClock clock(86400.0 - 0.001);  // a millisecond before midnight
    clock.SetDate(2026, 2, 28);
    EXPECT_EQ(Iso8601(clock.Wall()), "2026-02-28T23:59:59.999+00:00");
    clock.Advance(0.002);
    EXPECT_EQ(Iso8601(clock.Wall()), "2026-03-01T00:00:00.001+00:00");
}

TEST_F(SessionLogTest, AppendedCallAfterCallToAFileOnlyItsOwnerReads) {
    std::string path = folder + "/session.log";
    for (const char* kind : {"CREDIT", "DECODE"}) {
        SessionLog log(path, clock);
        log.CallStarted("COM1", "sim", kind);
        log.Received("CONNECT 1200");  // an open line is written at the end of the call
        log.CallEnded("hung up");
    }
    EXPECT_EQ(Read("session.log"),
              "2026-03-14T09:30:00.000+00:00 note     call started: COM1 = sim, access CREDIT\n"
              "2026-03-14T09:30:00.000+00:00 received CONNECT 1200\n"
              "2026-03-14T09:30:00.000+00:00 note     call ended: hung up\n"
              "2026-03-14T09:30:00.000+00:00 note     call started: COM1 = sim, access DECODE\n"
              "2026-03-14T09:30:00.000+00:00 received CONNECT 1200\n"
              "2026-03-14T09:30:00.000+00:00 note     call ended: hung up\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A log made beforehand for others to read (touch under umask 022) holds the replies too.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    SessionLog(path, clock).CallEnded("hung up");
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SessionLogTest, ALineThatNeverEndsIsWrittenInPieces) {
    SessionLog log(folder + "/session.log", clock);
    log.Received(std::string(2500, 'X'));
    log.CallEnded("hung up");
    std::string text = Read("session.log");
    std::string head = "2026-03-14T09:30:00.000+00:00 received ";
    EXPECT_EQ(text, head + std::string(1024, 'X') + "\n" + head + std::string(1024, 'X') + "\n" + head +
                        std::string(452, 'X') +
                        "\n2026-03-14T09:30:00.000+00:00 note     call ended: hung up\n");
}

TEST_F(SessionLogTest, ANumberWhereALongLineIsCutIsStillMasked) {
    // The number straddles the 1024th character wherever it begins: it goes whole into the next piece.
    for (size_t before : {1014u, 1017u, 1020u, 1023u}) {
        SCOPED_TRACE(before);
        std::filesystem::remove(folder + "/session.log");
        SessionLog log(folder + "/session.log", clock);
        log.Received(std::string(before, 'X') + "123-45-6789 MORE\r\n");
        log.CallEnded("hung up");
        std::string text = Read("session.log");
        EXPECT_EQ(text.find("123-45"), std::string::npos) << text;
        EXPECT_NE(text.find("XXX-XX-6789 MORE"), std::string::npos) << text;
    }
}

TEST_F(SessionLogTest, ANumberCutByANoteOrTypedKeyByKeyIsStillMasked) {
    SessionLog log(folder + "/session.log", clock);
    log.Received("IDENTIFICATION SENT: SSS-23");  // a key pressed while the line comes in
    log.Note("message: A key was pressed");
    log.Received("4-56-7801\r\n");
    {
        TypingGathered typing(log);  // terminal mode: each key goes out alone, echoed by the line
        for (char c : std::string("DTEC-123-45-6789.")) {
            log.Sent(std::string(1, c));
            log.Received(std::string(1, c));
        }
        log.Sent("\x13");
        log.Received("\r\n");
        log.Sent("AB");  // still open when typing ends
    }
    log.CallEnded("hung up");
    std::string t = "2026-03-14T09:30:00.000+00:00 ";
    EXPECT_EQ(Read("session.log"),
              t + "received IDENTIFICATION SENT: SSS\n" + t + "note     message: A key was pressed\n" + t +
                  "received -XXX-XX-7801\n" + t + "sent     DTEC-XXX-XX-6789.{CTRL S}\n" + t +
                  "received DTEC-XXX-XX-6789.\n" + t + "sent     AB\n" + t +
                  "note     call ended: hung up\n");
}

TEST_F(SessionLogTest, ALogThatCannotBeWrittenIsReportedOnceAndTheCallGoesOn) {
    std::string victim = folder + "/victim";
    std::ofstream(victim) << "keep\n";
    std::filesystem::create_symlink(victim, folder + "/planted.log");
    std::filesystem::create_directory(folder + "/a-folder");
    ASSERT_EQ(::mkfifo((folder + "/a-pipe").c_str(), 0600), 0);  // no reader: opening must not wait
    struct Case {
        std::string path;
        const char* reason;
    };
    for (const Case& c :
         {Case{folder + "/missing/session.log", "No such file or directory"},
          Case{folder + "/planted.log", "is a symbolic link"}, Case{folder + "/a-folder", "Is a directory"},
          Case{folder + "/a-pipe", "No such device or address"}}) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> reports;
        SessionLog log(c.path, clock);
        log.on_failure = [&](const std::string& problem) { reports.push_back(problem); };
        log.CallStarted("COM1", "sim", "CREDIT");
        log.Sent("AT Z\r");
        log.Received("OK\r\n");
        log.CallEnded("hung up");
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0], "The session log cannot be written: " + c.path + ": " + c.reason);
        EXPECT_FALSE(log.enabled());
    }
    EXPECT_EQ(Read("victim"), "keep\n");

    // No LOG setting: no log, nothing to report.
    SessionLog off("", clock);
    bool reported = false;
    off.on_failure = [&](const std::string&) { reported = true; };
    off.CallStarted("COM1", "sim", "CREDIT");
    off.CallEnded("hung up");
    EXPECT_FALSE(reported);
    EXPECT_FALSE(off.enabled());
}

}  // namespace
}  // namespace krx
