// A call never sends what it should not, never drops what the bureau sent, and never lets bytes from
// the line reach a screen, a printer or the trace raw: values the access form refuses, a reply cut
// short, hostile escape sequences, and the security code kept out of core files.
#include <sys/prctl.h>
#include <sys/resource.h>

#include "commons/defaults_file.hpp"
#include "tests/unit/access/call_fixture.hpp"

namespace krx::test {
namespace {

// The lines of a credit inquiry for the consumer of Consumer("SMITH", "JOHN"), as printed.
const std::vector<std::string> kSmithPrinted = {"NM-SMITH,JOHN.", "CA-12,MAIN ST,APT 4,SPRINGFIELD,IL,62701.",
                                                "ES-ACME CORP,CLERK.", "ID-SSS-123-45-6789,BDS-01/02/60."};

// A value of the access form that cannot go on the line: the operator is told which, the form comes
// back on that field, and what the operator types there is what the log-in sends.
struct Refusal {
    const char* name;
    void (*setup)(Headless&);
    std::string form_keys;  // typed on the form from the security code on, up to the refusal
    std::string message;
    std::string mend;  // typed on the field the form comes back on, then ESC
    std::string login;
};
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

// DEFAULT.DAT holding the office's values, with one line replaced, read as the main menu reads it:
// the named values come from the file, and a value it refuses is taken as empty.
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

class Refusals : public CallTest, public ::testing::WithParamInterface<Refusal> {
  protected:
    Refusals() { sim.config().member.clear(); }  // any member number
};

TEST_P(Refusals, TheFormSaysWhatIsWrongAndStaysOnThatField) {
    const Refusal& r = GetParam();
    PostClients({Consumer("SMITH", "JOHN")});
    r.setup(h);
    h.keys.Type(r.form_keys).Type(r.mend).Type(key::kEsc);
    Call();
    EXPECT_EQ(TimesShown(r.message), 1) << r.message;
    EXPECT_EQ(sim.openings(), 1);  // the port only once the form is right
    EXPECT_EQ(sim.bureau().logins_accepted(), 1);
    EXPECT_GE(SentAt(r.login + "\r"), 0) << sim::Readable(sim.transcript().Sent());
    for (char c : sim.transcript().Sent()) {
        auto code = static_cast<unsigned char>(c);
        EXPECT_TRUE((code >= 32 && code <= 126) || c == '\r' || c == kCtrlS || c == kCtrlD) << int(code);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Form, Refusals,
    ::testing::Values(
        Refusal{"ControlInTheMemberNumber",
                [](Headless& hl) {
                    hl.G.MEMBER =
                        "1234\x13"
                        "567";
                },
                "4321\rAB\r", "The member number holds a control character; check defaults", "7654321",
                "7654321-****,AB,1."},
        Refusal{"ControlInTheAccessType", [](Headless& hl) { hl.G.ACCESSTYPE = "P\x11"; }, "4321\rAB\r",
                "The access type holds a control character; check defaults", "P", "1234567-****,AB,P."},
        Refusal{"ControlInThePhoneNumber",
                [](Headless& hl) {
                    hl.G.PHONE =
                        "555\x04"
                        "1212";
                },
                "4321\rAB\r", "The phone number holds a control character; check defaults", "5551313",
                "1234567-****,AB,1."},
        Refusal{"ControlInTheStoredMemberNumber",
                [](Headless& hl) {
                    StoreDefaults(hl, 1,
                                  "1234\x13"
                                  "567");
                },
                "4321\rAB\r", "The member number holds a control character; check defaults", "7654321",
                "7654321-****,AB,1."},
        Refusal{"EightBitCharacterInTheStoredPhoneNumber",
                [](Headless& hl) {
                    StoreDefaults(hl, 2,
                                  "555\xe9"
                                  "1212");
                },
                "4321\rAB\r", "The phone number holds a character that cannot be sent; check defaults",
                "5551313", "1234567-****,AB,1."},
        Refusal{"EightBitCharacterInTheMemberNumber", [](Headless& hl) { hl.G.MEMBER = "1234\xe9"; },
                "4321\rAB\r", "The member number holds a character that cannot be sent; check defaults",
                "1234567", "1234567-****,AB,1."},
        Refusal{"EmptySecurityCode", [](Headless&) {}, "\rAB\r",
                "The security code is missing; please type it", "4321", "1234567-****,AB,1."},
        Refusal{"EmptyInitials", [](Headless&) {}, "4321\r\r",
                "The operator initials are missing; please type them", "CD", "1234567-****,CD,1."}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(CallTest, TheMendedPhoneNumberIsTheOneDialled) {
    h.G.PHONE =
        "555\x04"
        "1212";
    PostClients({Consumer("SMITH", "JOHN")});
    h.keys.Type("4321\rAB\r").Type("5551313").Type(key::kEsc);
    Call();
    EXPECT_GE(SentAt("AT DT 5551313\r"), 0);
    EXPECT_EQ(SentAt("AT DT 555\x04"), -1);
}

// A dial type with a control character, held in the table or taken as empty from DEFAULT.DAT.
class DialTypes : public CallTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DialTypes, AControlCharacterInTheDialTypeStopsTheCallBeforeTheForm) {
    if (GetParam())
        StoreDefaults(h, 9, "T\x04");
    else
        h.G.DIALTYPE = "T\x04";
    PostClients({Consumer("SMITH", "JOHN")});
    TypeForm();
    RunResult r = Call();
    EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX4, ProgramId::KRX0}));
    EXPECT_TRUE(Shown("The dial type holds a control character; check defaults"));
    EXPECT_FALSE(ShownOnRow(15, "Security Code"));
    EXPECT_EQ(sim.openings(), 0);
}

INSTANTIATE_TEST_SUITE_P(Call, DialTypes, ::testing::Values(false, true),
                         [](const auto& param_info) { return param_info.param ? "Stored" : "InTheTable"; });

// A reply cut short: what came of it is printed before the message that ends the call, then a line
// that says it is incomplete.
struct Cut {
    const char* name;
    // Called when the bureau takes the request, at that time.
    void (*at_request)(sim::Simulator&, Headless&, double now);
    std::string message;  // "" for none
    std::string note;
};
void PrintTo(const Cut& c, std::ostream* os) { *os << c.name; }

class CutReplies : public CallTest, public ::testing::WithParamInterface<Cut> {
  protected:
    CutReplies() {
        sim.config().reply_min_chars = 1500;
        sim.config().reply = [this](const std::string& request) {
            GetParam().at_request(sim, h, h.clock.Now());
            m_reply = sim::BureauReply(request, sim.config());
            return m_reply;
        };
    }
    std::string m_reply;
};

TEST_P(CutReplies, WhatCameIsPrintedThenTheNote) {
    const Cut& c = GetParam();
    PostClients({Consumer("SMITH", "JOHN")});
    TypeForm();
    Call();
    if (!c.message.empty()) {
        EXPECT_TRUE(Shown(c.message));
    }
    std::vector<std::string> printed = Printed();
    ASSERT_GT(printed.size(), 1 + kSmithPrinted.size() + 1);
    EXPECT_EQ(std::vector<std::string>(printed.begin() + 1, printed.begin() + 1 + kSmithPrinted.size()),
              kSmithPrinted);
    EXPECT_EQ(printed.back(), c.note);
    // Between the request and the note: the reply's lines as far as they came, each once, in order.
    std::vector<std::string> whole = ReplyLines(m_reply);
    std::vector<std::string> got(printed.begin() + 1 + kSmithPrinted.size(), printed.end() - 1);
    if (!got.empty() && got.back() == "NO CARRIER") got.pop_back();  // the modem's, after the cut
    ASSERT_GE(got.size(), 5u);
    ASSERT_LT(got.size(), whole.size());
    for (size_t i = 0; i + 1 < got.size(); ++i) EXPECT_EQ(got[i], whole[i]);
    EXPECT_TRUE(whole[got.size() - 1].starts_with(got.back())) << got.back();
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CutReplies,
    ::testing::Values(
        Cut{"CarrierLost", [](sim::Simulator& s, Headless&, double) { s.config().drop_in_reply = 700; },
            "Connection has been lost", "*** The reply is incomplete: the connection was lost ***"},
        Cut{"DeviceLost", [](sim::Simulator& s, Headless&, double now) { s.Unplug(now + 6); },
            "Connection was lost unexpectedly; error #",
            "*** The reply is incomplete: the connection was lost ***"},
        Cut{"F10", [](sim::Simulator&, Headless& hl, double now) { hl.keys.At(now + 6).Press(key::F(10)); },
            "", "*** The reply is incomplete: the call was ended ***"},
        // The process asked to end (a shutdown, the window closed), as its ending records it.
        Cut{"Signal",
            [](sim::Simulator& s, Headless&, double now) {
                s.At(now + 6, [](double) { RequestEnding(SIGTERM); });
            },
            "", "*** The reply is incomplete: the call was ended ***"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A signal while the call waits between two replies: nothing more goes on the line, neither the
// next request nor the hang-up sequence; the port is closed at once, the end recorded, and the
// system ends by the signal instead of going back to the menu.
TEST_F(CallTest, ASignalBetweenRepliesSendsNothingMoreAndEndsTheSystemByIt) {
    h.settings.Set("LOG", "session.log");
    // Recorded as the program goes to sleep after the first reply has been printed whole.
    double signalled = -1;
    auto reply_printed = [this] { return Printed().size() > 2 && Printed().end()[-2] == "END OF REPORT"; };
    h.clock.before_wait = [&, recorded = h.clock.before_wait] {
        recorded();
        if (signalled < 0 && reply_printed()) {
            signalled = h.clock.Now();
            RequestEnding(SIGTERM);
        }
    };
    PostClients({Consumer("SMITH", "JOHN"), Consumer("JONES", "MARY")});
    TypeForm();
    RunResult r = Call();

    ASSERT_GE(signalled, 0);
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.ended_by_signal, SIGTERM);
    EXPECT_EQ(r.started, (std::vector<ProgramId>{ProgramId::KRX4}));
    EXPECT_EQ(SentAt("NM-JONES"), -1);
    EXPECT_TRUE(SentSince(signalled).empty()) << Render(SentSince(signalled));  // no hang-up sequence
    EXPECT_FALSE(sim.is_open());
    double closed = -1;
    for (const auto& c : sim.transcript().chunks())
        if (c.flow == sim::Flow::Event && c.bytes == "port closed (DTR down)") closed = c.time;
    EXPECT_EQ(closed, signalled);
    // The reply was whole: nothing is said to be incomplete.
    EXPECT_TRUE(reply_printed()) << Printed().back();
    std::vector<std::string> log = SplitLines(h.ReadFile("session.log").value_or(""));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().substr(30), "note     call ended: SIGTERM, line closed, system ended");
    EXPECT_EQ(PendingEnding(), 0);
}

TEST_F(CallTest, WithPrinterZeroACutReplyIsShownBeforeTheMessage) {
    h.G.PRINTER = "0";
    sim.config().reply_min_chars = 1500;
    sim.config().drop_in_reply = 700;
    PostClients({Consumer("SMITH", "JOHN")});
    TypeForm();
    Call();
    double note = -1;
    for (int row = 1; row <= 24 && note < 0; ++row)
        note = FirstShown(row, "*** The reply is incomplete: the connection was lost ***");
    double message = FirstShown(25, "Connection has been lost");
    ASSERT_GE(note, 0);
    EXPECT_LE(note, message);
}

// A bureau that sends terminal escape sequences: a window title, a clipboard write, a full reset.
std::string HostileReply(const std::string&) {
    return "\r\nREPORT\r\n\x1b]0;owned\x07TITLE LINE\r\n\x1b]52;c;ZWNobyBoaQ==\x07"
           "CLIP LINE\r\n\x1b"
           "cRESET LINE\r\n" +
           std::string(400, 'X') + "\r\n\x11";
}

bool Raw(const std::string& text) {
    return text.find_first_of(std::string("\x1b\x07\x9b\x9d", 4)) != std::string::npos;
}

TEST_F(CallTest, HostileBytesReachNeitherThePrinterNorTheTraceNorItsPrintout) {
    sim.config().reply = [this](const std::string& request) {
        sim.Unplug(h.clock.Now() + 2);  // within the X's: the error trap shows MODEM with the rest
        return HostileReply(request);
    };
    PostClients({Consumer("SMITH", "JOHN")});
    TypeForm();
    Call();
    h.keys.OnPrompt().Type("`").Press(key::F(9));  // at the menu: print the trace on LPT1
    h.Run(ProgramId::KRX0);
    EXPECT_NE(std::find(Printed().begin(), Printed().end(), "{esc}]0;owned{CTRL G}TITLE LINE"),
              Printed().end());
    EXPECT_NE(std::find(Printed().begin(), Printed().end(), "{esc}]52;c;ZWNobyBoaQ=={CTRL G}CLIP LINE"),
              Printed().end());
    EXPECT_NE(std::find(Printed().begin(), Printed().end(), "{esc}cRESET LINE"), Printed().end());
    bool trap = false, trace_printed = false;
    for (const auto& line : Trace()) {
        EXPECT_FALSE(Raw(line)) << line;
        trap |= line.starts_with("!!ERROR TRAP") && line.find("{C/R}") != std::string::npos;
    }
    EXPECT_TRUE(trap);
    for (const auto& line : Printed()) {
        EXPECT_FALSE(Raw(line)) << line;
        trace_printed |= line.starts_with("!!ERROR TRAP");
    }
    EXPECT_TRUE(trace_printed);
}

class HostileOnScreen : public CallTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(HostileOnScreen, NoRawByteReachesTheScreen) {
    h.G.ACCESS = GetParam();
    h.G.PRINTER = "0";
    sim.config().reply = HostileReply;
    PostClients({Consumer("SMITH", "JOHN")});
    TypeForm();
    if (GetParam() == "KSR")
        h.keys.At(3).Type("\r").At(4).Type("Y\r").At(100).Type("X\r").At(200).Press(key::F(10));
    Call();
    bool shown = false;
    for (const auto& [time, screen] : h.frames)
        for (int row = 1; row <= 25; ++row) {
            std::string text = screen.RowText(row);
            EXPECT_FALSE(Raw(text)) << row << ": " << text;
            shown |= text.starts_with("{esc}]52;c;ZWNobyBoaQ=={CTRL G}CLIP LINE");
        }
    EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(Kinds, HostileOnScreen, ::testing::Values("CREDIT", "KSR"),
                         [](const auto& param_info) { return param_info.param; });

// While the security code is in memory no core file can be written and no debugger can read it;
// afterwards the process is as it was.
TEST_F(CallTest, TheCodeIsHeldOnlyWhileTheProcessIsNotDumpableAndNoCoreFileCanBeWritten) {
    int dumpable_at_form = -1, dumpable_at_login = -1, dumpable_at_reply = -1;
    rlim_t core_at_reply = 1;
    h.keys.on_key = [&](const std::string&) {
        if (dumpable_at_form < 0) dumpable_at_form = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    };
    sim.transcript().on_add = [&](const sim::Chunk& c) {
        if (c.flow != sim::Flow::ToModem) return;
        if (c.bytes.find("-****,") != std::string::npos)
            dumpable_at_login = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        if (c.bytes.starts_with("NM-")) {
            dumpable_at_reply = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
            rlimit now{};
            getrlimit(RLIMIT_CORE, &now);
            core_at_reply = now.rlim_cur;
        }
    };
    PostClients({Consumer("SMITH", "JOHN")});
    TypeForm();
    Call();
    EXPECT_EQ(dumpable_at_form, 0);
    EXPECT_EQ(dumpable_at_login, 0);
    EXPECT_EQ(dumpable_at_reply, 1);  // the code is gone: a debugger may look again
    EXPECT_EQ(core_at_reply, 0u);     // the replies are personal data: still no core file
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
}

}  // namespace
}  // namespace krx::test
