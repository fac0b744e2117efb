// The end of a call, outcome by outcome: the messages on the status line in their order, the
// hang-up sequence on the line and when it starts, how long the ending takes on the virtual clock,
// the goodbye, the program switched to, and the words the session log ends the call with.
#include <algorithm>

#include "requests/load_fault.hpp"
#include "tests/unit/access/line_fixture.hpp"

namespace krx::test {
namespace {

using Kind = CallOutcome::Kind;

struct EndingRow {
    const char* name;
    CallOutcome outcome;
    bool port_open;  // the line is up when the call ends
    bool in_call;    // the session log has the call open
    std::vector<std::string> messages;
    double hang_up_at;  // seconds after the start when the hang-up sequence starts; -1: none
    double lasts;       // seconds the ending takes
    ProgramId next;
    bool goodbye;          // "One Moment Please..." before the switch
    std::string recorded;  // the session log's "call ended:" words; "" for no line
    std::string traced = "";
};
void PrintTo(const EndingRow& r, std::ostream* os) { *os << r.name; }

CallOutcome Of(Kind kind) { return CallOutcome(kind); }

const std::string kFault = "CLIENT.DAT line 70 has a character outside 32..126 (code 9)";

class EndCallMap : public LineTest, public ::testing::WithParamInterface<EndingRow> {
  protected:
    EndCallMap() {
        h.settings.Set("LOG", "session.log");
        q.emplace(h.sys, h.G);
        q->state().CTRLNAME = BuildCtrlNames();
    }
    std::optional<ProgramId> On(const std::function<void(AccessProgram&)>& body) {
        return h.RunOn<AccessProgram>(*q, [&](AccessProgram& a) {
            a.ReadSharedState();
            body(a);
        });
    }
    // When the text was first on the status line at a sleep (-1: never).
    double FirstOnStatusLine(const std::string& text) const {
        for (const auto& [time, screen] : h.frames)
            if (screen.RowText(25).find(text) != std::string::npos) return time;
        return -1;
    }
    // The access program whose ending is looked at: made once LOG is set, so that it keeps a log.
    std::optional<AccessProgram> q;
};

TEST_P(EndCallMap, OutcomeGivesItsEnding) {
    const EndingRow& r = GetParam();
    if (r.port_open) {
        ASSERT_FALSE(On([](AccessProgram& a) { EndIfEnded(a, a.modem().OpenSerialPort()); }));
        q->state().phase = Phase::Online;
    }
    if (r.in_call) q->trace().log().CallStarted("COM1", "sim", "CREDIT");
    double t0 = h.clock.Now();
    if (r.outcome.kind == Kind::NoDefaults) h.keys.At(t0 + 5).Type("x");

    EXPECT_EQ(On([&](AccessProgram& a) { a.ending().EndCall(r.outcome); }), r.next);

    double last_shown = -1;
    for (const std::string& message : r.messages) {
        double shown = FirstOnStatusLine(message);
        EXPECT_GT(shown, last_shown) << message;  // shown, and after the one before it
        last_shown = shown;
    }
    Writes expected;
    if (r.hang_up_at >= 0)
        for (const auto& [t, bytes] : HangUpBytes()) expected.emplace_back(r.hang_up_at + t, bytes);
    EXPECT_EQ(Render(SentSince(t0)), Render(expected));
    EXPECT_NEAR(h.clock.Now() - t0, r.lasts, 1e-9);
    EXPECT_EQ(h.Row(12).find("One Moment Please...") != std::string::npos, r.goodbye);
    EXPECT_FALSE(q->state().PORTOPEN);
    if (!r.traced.empty()) {
        EXPECT_TRUE(Traced(r.traced));
    }

    std::vector<std::string> log = SplitLines(h.ReadFile("session.log").value_or(""));
    if (r.recorded.empty()) {
        for (const std::string& line : log) EXPECT_EQ(line.find("call ended"), std::string::npos) << line;
    } else {
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().substr(30), "note     call ended: " + r.recorded);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, EndCallMap,
    ::testing::Values(
        // The endings that hang up: their messages, then the hang-up sequence, the goodbye.
        EndingRow{"Done", Of(Kind::Done), true, true, {}, 0, 10.6, ProgramId::KRX0, true, "hung up"},
        EndingRow{"F10", Of(Kind::F10), true, true, {}, 0, 10.6, ProgramId::KRX0, true, "F10, hung up"},
        EndingRow{
            "F9", Of(Kind::F9), true, true, {}, 0, 10.6, ProgramId::End, false, "F9, hung up, system ended"},
        EndingRow{"CarrierLost",
                  Of(Kind::CarrierLost),
                  true,
                  true,
                  {"Connection has been lost"},
                  1,
                  11.6,
                  ProgramId::KRX0,
                  true,
                  "connection has been lost, hung up"},
        EndingRow{"NoConnection",
                  Of(Kind::NoConnection),
                  true,
                  true,
                  {"No connection could be established with the bureau"},
                  1,
                  11.6,
                  ProgramId::KRX0,
                  true,
                  "no connection with the bureau, hung up"},
        EndingRow{"BureauSilent",
                  Of(Kind::BureauSilent),
                  true,
                  true,
                  {"The credit bureau has not responded to the call"},
                  1,
                  11.6,
                  ProgramId::KRX0,
                  true,
                  "hung up"},
        EndingRow{"LoginRefused",
                  Of(Kind::LoginRefused),
                  true,
                  true,
                  {"Bureau did not accept log-in information"},
                  1,
                  11.6,
                  ProgramId::KRX0,
                  true,
                  "hung up"},
        EndingRow{"DecodeRefused",
                  Of(Kind::DecodeRefused),
                  true,
                  true,
                  {"ARDT Request Failed"},
                  1,
                  11.6,
                  ProgramId::KRX0,
                  true,
                  "hung up"},
        // The port never opened: the hang-up has no line to write to.
        EndingRow{"PortNotOpened",
                  CallOutcome::PortNotOpened("1", "the gateway's certificate is not trusted",
                                             "tls:gw:4001: refused"),
                  false,
                  true,
                  {"Could not open 1;Check configuration: the gateway's certificate is not trusted"},
                  -1,
                  1,
                  ProgramId::KRX0,
                  true,
                  "the port could not be opened: tls:gw:4001: refused"},
        // The endings that only close the line.
        EndingRow{"ModemSilent",
                  Of(Kind::ModemSilent),
                  true,
                  true,
                  {"Modem is not connected properly or is not on"},
                  -1,
                  1,
                  ProgramId::KRX0,
                  true,
                  "the modem does not answer"},
        EndingRow{"OnlineFailure",
                  CallOutcome::OnlineFailure(57),
                  true,
                  true,
                  {"Connection was lost unexpectedly; error # 57"},
                  -1,
                  3,
                  ProgramId::KRX0,
                  true,
                  "connection lost unexpectedly; error # 57",
                  "!!ERROR TRAP -- ERR= 57 ;LOC(2)=0 MODEM$=>><<"},
        EndingRow{"TerminalLineLost",
                  Of(Kind::TerminalLineLost),
                  true,
                  true,
                  {"KSR Connection Has Been Lost"},
                  -1,
                  1,
                  ProgramId::KRX0,
                  true,
                  "KSR connection lost"},
        EndingRow{"GaveUp",
                  Of(Kind::GaveUp),
                  true,
                  true,
                  {},
                  -1,
                  0,
                  ProgramId::KRX0,
                  true,
                  "line given up after a second failure"},
        // Before the call: nothing on the line, nothing in the log.
        EndingRow{"FileNotLoaded",
                  CallOutcome::FileNotLoaded(kFault),
                  false,
                  false,
                  {std::string(kLoadFailed), kFault},
                  -1,
                  2,
                  ProgramId::KRX0,
                  true,
                  ""},
        EndingRow{"NoData",
                  Of(Kind::NoData),
                  false,
                  false,
                  {"There is No data to Send"},
                  -1,
                  1,
                  ProgramId::KRX0,
                  true,
                  ""},
        EndingRow{"AccessUnknown",
                  CallOutcome::AccessUnknown("credit"),
                  false,
                  false,
                  {"FATAL ERROR: G.ACCESS$=credit WHICH IS NOT EXPECTED"},
                  -1,
                  1,
                  ProgramId::KRX0,
                  true,
                  ""},
        EndingRow{"NoDefaults", Of(Kind::NoDefaults), false, false, {}, -1, 5, ProgramId::KRX0, true, ""},
        EndingRow{"DialTypeRefused",
                  Of(Kind::DialTypeRefused),
                  false,
                  false,
                  {"The dial type holds a control character; check defaults"},
                  -1,
                  1,
                  ProgramId::KRX0,
                  true,
                  ""},
        // The call has started, but the printer port is no printer port.
        EndingRow{"PrinterRefused",
                  Of(Kind::PrinterRefused),
                  false,
                  true,
                  {"Invalid Printer port ID; check defaults"},
                  -1,
                  1,
                  ProgramId::KRX0,
                  true,
                  "the program ended"},
        EndingRow{"ProgramEnded",
                  Of(Kind::ProgramEnded),
                  false,
                  true,
                  {},
                  -1,
                  0,
                  ProgramId::KRX0,
                  false,
                  "the program ended"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// The ending with no defaults: its text in the frame, and it waits for a key.
TEST_F(EndCallMap, NoDefaultsWaitsForAKeyUnderItsText) {
    h.keys.At(h.clock.Now() + 5).Type("x");
    EXPECT_EQ(On([](AccessProgram& a) { a.ending().EndCall(CallOutcome(Kind::NoDefaults)); }),
              ProgramId::KRX0);
    ASSERT_FALSE(h.prompts.empty());
    EXPECT_NE(h.prompts.back().RowText(12).find("No communications defaults have been loaded."),
              std::string::npos);
    EXPECT_NE(h.prompts.back().RowText(14).find("(Any key to continue)"), std::string::npos);
}

// An ending by a signal in the middle of a reply: what came of the reply and the note that it is
// incomplete are printed, the end recorded, the line closed at once (no hang-up sequence, no
// message, no goodbye), and the process is to end by that signal rather than switch programs.
TEST_F(EndCallMap, ASignalPrintsTheCutReplyClosesTheLineAtOnceAndEndsTheProcessByIt) {
    ASSERT_FALSE(On([](AccessProgram& a) {
        EndIfEnded(a, a.replies().OpenPrinterOutput());
        EndIfEnded(a, a.modem().OpenSerialPort());
    }));
    q->state().phase = Phase::Online;
    q->trace().log().CallStarted("COM1", "sim", "CREDIT");
    q->state().reply = ReplyUnderway::Pieces;
    q->state().CARRY = "CONSUMER: SMI";
    q->state().MODEM = "TH, JOHN\r\nCURRENT ADDRESS: 12 MA";
    double t0 = h.clock.Now();

    int ended_by = 0;
    try {
        On([](AccessProgram& a) { a.ending().EndCall(CallOutcome::Ended(SIGHUP)); });
    } catch (const EndRequested& requested) {
        ended_by = requested.signal;
    }
    EXPECT_EQ(ended_by, SIGHUP);
    EXPECT_EQ(h.printers.lines[1],
              (std::vector<std::string>{" ", "CONSUMER: SMITH, JOHN", "CURRENT ADDRESS: 12 MA",
                                        "*** The reply is incomplete: the call was ended ***"}));
    EXPECT_EQ(Render(SentSince(t0)), "");
    EXPECT_EQ(h.clock.Now(), t0);
    EXPECT_FALSE(q->state().PORTOPEN);
    EXPECT_FALSE(sim.is_open());
    EXPECT_EQ(h.Row(12).find("One Moment Please..."), std::string::npos);
    std::vector<std::string> log = SplitLines(h.ReadFile("session.log").value_or(""));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().substr(30), "note     call ended: SIGHUP, line closed, system ended");
}

// A failure of the hang-up is answered by the handler of the phase, whose ending takes over: while
// dialling, "No connection", with a hang-up that has no port left to write to.
TEST_F(EndCallMap, AHangUpThatFailsHandsTheEndingToThePhase) {
    ASSERT_FALSE(On([](AccessProgram& a) { EndIfEnded(a, a.modem().OpenSerialPort()); }));
    q->state().phase = Phase::Dialling;
    q->trace().log().CallStarted("COM1", "sim", "CREDIT");
    sim.config().dead = true;
    EXPECT_EQ(On([](AccessProgram& a) { a.ending().EndCall(CallOutcome(Kind::Done)); }), ProgramId::KRX0);
    EXPECT_TRUE(Shown("No connection could be established with the bureau"));
    std::vector<std::string> log = SplitLines(h.ReadFile("session.log").value_or(""));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().substr(30), "note     call ended: no connection with the bureau, hung up");
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("call ended") != std::string::npos; }),
              1);
}

}  // namespace
}  // namespace krx::test
