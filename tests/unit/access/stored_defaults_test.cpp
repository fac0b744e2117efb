// A DEFAULT.DAT value the defaults editor would refuse or cannot hold stops the call before the port
// opens, with a message naming the setting and the value; values within the rules, and values put
// right since the file was read, change nothing.
#include "commons/defaults_file.hpp"
#include "tests/unit/access/call_fixture.hpp"

namespace krx::test {
namespace {

// DEFAULT.DAT holding the office's values with one line replaced, read as the main menu reads it.
void StoreDefaults(Headless& h, size_t line, const std::string& value) {
    std::vector<std::string> lines = {h.G.MEMBER,   h.G.PHONE,    h.G.ACCESSTYPE, h.G.COMPORT,
                                      h.G.PRINTER,  h.G.AUTODIAL, h.G.BAUD,       h.G.TIMEOUT,
                                      h.G.DIALTYPE, h.G.ATTEMPTS, h.G.PAUSE,      h.G.DRIVE};
    lines[line - 1] = value;
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    h.WriteFile("DEFAULT.DAT", text);
    ASSERT_TRUE(LoadDefaults(h.G, h.files));
}

struct Stored {
    const char* name;
    size_t line;
    std::string value;
    std::string message;
};
void PrintTo(const Stored& s, std::ostream* os) { *os << s.name; }

class StoredDefaults : public CallTest, public ::testing::WithParamInterface<Stored> {};

TEST_P(StoredDefaults, StopTheCallBeforeTheFormWithNothingOnTheLine) {
    const Stored& s = GetParam();
    StoreDefaults(h, s.line, s.value);
    PostClients({Consumer("SMITH", "JOHN")});
    TypeForm();
    RunResult r = Call();
    EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX4, ProgramId::KRX0}));
    EXPECT_TRUE(Shown(s.message)) << h.Row(25);
    EXPECT_FALSE(ShownOnRow(15, "Security Code"));
    EXPECT_EQ(sim.openings(), 0);
    EXPECT_TRUE(sim.transcript().Sent().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Call, StoredDefaults,
    ::testing::Values(
        // Taken as empty when the file was read: a time-out of 0 seconds, no pause at all.
        Stored{"TimeOutTooLong", 8, "100", "Time-out in DEFAULT.DAT: 3 characters (100); the editor holds 2"},
        Stored{"PauseTooLong", 11, "10",
               "Message pause in DEFAULT.DAT: 2 characters (10); the editor holds 1"},
        Stored{"BaudRateTooLong", 7, "19200",
               "Baud rate in DEFAULT.DAT: 5 characters (19200); the editor holds 4"},
        // Kept as the file holds them, though the editor would refuse them.
        Stored{"TimeOutTooShort", 8, "5", "Time-out in DEFAULT.DAT: \"5\"; the editor takes 10 or more"},
        Stored{"NoAttempts", 10, "0", "Log-on attempts in DEFAULT.DAT: \"0\"; the editor takes 1 or more"},
        Stored{"DialTypeX", 9, "X", "Dial type in DEFAULT.DAT: \"X\"; the editor takes P or T"},
        Stored{"PortThree", 4, "3", "Communications port in DEFAULT.DAT: \"3\"; the editor takes 1 or 2"},
        Stored{"NoPort", 4, "", "Communications port in DEFAULT.DAT: empty; the editor takes 1 or 2"},
        Stored{"PrinterThree", 5, "3", "Printer port in DEFAULT.DAT: \"3\"; the editor takes 0, 1 or 2"},
        Stored{"AutoDialLowerCase", 6, "y", "Auto-dial in DEFAULT.DAT: \"y\"; the editor takes Y or N"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(CallTest, TheRefusalStaysLongEnoughToReadWhenThePauseIsWhatIsWrong) {
    StoreDefaults(h, 11, "10");  // taken as empty: messages would not stay at all
    PostClients({Consumer("SMITH", "JOHN")});
    Call();
    double shown = FirstShown(25, "Message pause in DEFAULT.DAT");
    double gone = FirstShown(12, "One Moment Please...");
    ASSERT_GE(shown, 0);
    EXPECT_NEAR(gone - shown, 3, 0.01);
    EXPECT_EQ(h.G.PAUSE, "") << "the pause in force is not changed";
}

TEST_F(CallTest, AStoredMemberNumberTooLongIsRefusedOnTheFormAndTheTypedOneIsSent) {
    sim.config().member = "7654321";
    StoreDefaults(h, 1, "12345678901");
    PostClients({Consumer("SMITH", "JOHN")});
    h.keys.Type("4321\rAB\r").Type("7654321").Type(key::kEsc);
    Call();
    EXPECT_EQ(TimesShown("Member number in DEFAULT.DAT: 11 characters (12345678901); the editor holds 10"),
              1);
    EXPECT_EQ(sim.openings(), 1);
    EXPECT_GE(SentAt("7654321-****,AB,1.\r"), 0) << sim::Readable(sim.transcript().Sent());
    EXPECT_EQ(SentAt("-****,AB,1.\r"), SentAt("7654321-****,AB,1.\r")) << "never a log-in without the member";
}

TEST_F(CallTest, AStoredMemberNumberTooLongWithF10OnTheFormSendsNothing) {
    StoreDefaults(h, 1, "12345678901");
    PostClients({Consumer("SMITH", "JOHN")});
    h.keys.Type("4321\rAB\r").Press(key::F(10));
    RunResult r = Call();
    EXPECT_TRUE(Shown("Member number in DEFAULT.DAT: 11 characters (12345678901); the editor holds 10"));
    EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX4, ProgramId::KRX0}));
    EXPECT_EQ(sim.openings(), 0);
}

// A value put right in this session's defaults editor is the one in force; the file's is not used.
TEST_F(CallTest, AValueInForceOtherThanTheFilesIsNotRefused) {
    StoreDefaults(h, 8, "100");
    h.G.TIMEOUT = "30";
    PostClients({Consumer("SMITH", "JOHN")});
    TypeForm();
    Call();
    EXPECT_EQ(sim.bureau().logins_accepted(), 1);
}

TEST_F(CallTest, ADialTypeIsNotCheckedWhenTheOperatorDials) {
    StoreDefaults(h, 9, "X");
    StoreDefaults(h, 6, "N");
    PostClients({Consumer("SMITH", "JOHN")});
    TypeForm();
    h.keys.At(30).Type(" ");  // the line is up
    Call();
    EXPECT_FALSE(Shown("Dial type in DEFAULT.DAT"));
    EXPECT_EQ(sim.openings(), 1);
}

}  // namespace
}  // namespace krx::test
