#include "access/access_program.hpp"

#include <algorithm>

#include "access/outgoing_requests.hpp"
#include "access/request_loading.hpp"
#include "access/resend_question.hpp"
#include "access/stored_defaults.hpp"
#include "commons/defaults_file.hpp"
#include "commons/text.hpp"
#include "platform/base/fit_text.hpp"

namespace krx {
namespace {

// The security code typed on the form goes to the call state however the form is left (F10 leaves
// it for the main menu from inside), and neither the form's answers nor its own copy keep it.
struct CodeHandOver {
    SecretText& code;
    std::string& answer;
    std::string& form_copy;
    ~CodeHandOver() {
        code = SecretText::Taken(answer);
        SecretText::Erase(form_copy);
    }
};

}  // namespace

AccessProgram::AccessProgram(Platform& platform, SharedState& g) : Program(platform, g) {
    // Told once; the call goes on without the log. The status line has room for 80 characters: a
    // long path gives way there before the reason does (the trace keeps the whole text).
    m_log.on_failure = [this](const std::string& problem) {
        m_trace.AddTrace("LOG FAILS >>" + problem + "<<");
        ShowMessage(FitWithin(problem, m_log.path()));
    };
}

AccessProgram::~AccessProgram() {
    m_ending.Record(CallOutcome(CallOutcome::Kind::ProgramEnded));  // a way out with no ending of its own
    m_log.on_failure = nullptr;
    CodeGone();
    m_line.Close();
    con.Scrolling(false);  // terminal mode scrolls the screen; the next program does not
}

void AccessProgram::Run() {
    CallOutcome outcome = Access();
    m_signals.Hold();  // a signal now waits for this ending; the process then ends by it
    m_ending.EndCall(outcome);
}

CallOutcome AccessProgram::Access() {
    try {
        if (std::optional<CallOutcome> refused = StartUp()) return *refused;
        m_keys.CheckKeys();
        m_state.phase = Phase::LoadingRequests;
        RequestsLoaded loaded = LoadRequests(m_state.kind, G, sys.files);
        if (!loaded.fault.empty()) return CallOutcome::FileNotLoaded(loaded.fault);
        if (!loaded.to_send) return CallOutcome(CallOutcome::Kind::NoData);
        // Part of the dial command, and not on the access form; one taken as empty when DEFAULT.DAT
        // was read still counts as what the file holds.
        const std::string& dial_type = m_state.defaults.dial_type;
        bool dial_type_refused = FirstUnsendable(dial_type) >= 0 ||
                                 (dial_type.empty() && StoredDefaultsCharacter(sys.files, 9) >= 0);
        if (m_state.defaults.auto_dial && dial_type_refused)
            return CallOutcome(CallOutcome::Kind::DialTypeRefused);
        if (std::optional<RuleRefusal> refused = RefusedCallDefault(G, sys.files))
            return CallOutcome::DefaultRefused(refused->Message());
        AccessForm();
        if (std::optional<CallOutcome> refused = BeforeTheCall()) return *refused;
        KeyLegend();
        return TheCall();
    } catch (const CallEnded& ended) {
        return ended.outcome;
    } catch (const EndRequested& requested) {
        // Recorded before a key wait of the call (waiting for carrier, terminal mode's typing).
        return CallOutcome::Ended(requested.signal);
    }
}

bool AccessProgram::ReadSharedState() {
    m_state.defaults = DefaultsOf(G);
    std::optional<AccessKind> kind = ParseAccessKind(G.ACCESS);
    if (kind) m_state.kind = *kind;
    return kind.has_value();
}

std::string AccessProgram::InputLine(const std::string& prompt) {
    con.Print(prompt);
    con.ShowCursor(true);
    std::string line;
    for (;;) {
        std::string k = WaitKey();
        if (k == key::kEnter) break;
        if (k == key::kBackspace && !line.empty()) {
            line.pop_back();
            con.Locate(con.Row(), con.Col() - 1);
            con.Print(" ");
            con.Locate(con.Row(), con.Col() - 1);
        } else if (k.size() == 1 && static_cast<unsigned char>(k[0]) >= 32 && line.size() < 70) {
            line += k;
            con.Print(k);
        }
    }
    con.PrintLine();
    con.ShowCursor(false);
    return line;
}

std::optional<CallOutcome> AccessProgram::StartUp() {
    m_state = CallState{};
    for (size_t i = 1; i <= 250; ++i) G.TRACE[i].clear();

    if (!G.DEFAULTSLOADED) {
        // Started directly, not from the menu: ask what the menu would have set.
        std::string debug = InputLine("DEBUG (Y/N):");
        G.DEBUG = std::string("Yy").find(debug) != std::string::npos ? kYes : 0;
        ReadDefaultsAtStart(sys, G);  // a missing or short file leaves DEFAULTSLOADED clear
        G.CLIENTFILE = "CLIENT.DAT";
        G.DECODEFILE = "DECODE.DAT";
        G.SOCSECFILE = "SOCSEC.DAT";
        G.ACCESS = InputLine("ACCESS:");
    }
    m_state.CTRLNAME = BuildCtrlNames();

    if (!ReadSharedState()) return CallOutcome::AccessUnknown(G.ACCESS);
    AccessKindScreen shown = ScreenOf(m_state.kind);
    int screen = shown.screen;
    if (m_state.kind == AccessKind::Socsec && G.MODE == "DTEC") screen = 2;
    StartField = 4;
    ShowFrame(shown.title, screen);
    if (!G.DEFAULTSLOADED) return CallOutcome(CallOutcome::Kind::NoDefaults);
    return std::nullopt;
}

void AccessProgram::AccessForm() {
    int part_fields = ScreenOf(m_state.kind).fields;
    // The purpose comes after the initials; terminal mode's two questions after it.
    int purpose_field = sys.settings.AsksPurpose() ? 6 : 0;
    int fields = part_fields + (purpose_field ? 1 : 0);
    InputTexts labels{}, values{};
    InputWidths widths{};
    InputFlags secret{};
    const char* names[] = {"",
                           "Member Number",
                           "Access Type",
                           "KRX Phone Number",
                           "Security Code",
                           "Operator Initials",
                           "Use computer to log in (Y/N)",
                           "Auto CTRL-S on Enter key"};
    const float sizes[] = {0, 15, 1, 20, 4, 6, 1, 1};
    for (int i = 1, at = 1; i <= 7; ++i, ++at) {
        if (at == purpose_field) {
            labels[at] = "Permissible purpose";
            widths[at] = 4;
            ++at;
        }
        labels[at] = names[i];
        widths[at] = sizes[i];
    }
    values[1] = m_state.defaults.member;
    values[2] = m_state.defaults.access_type;
    values[3] = m_state.defaults.phone;
    values[purpose_field ? 7 : 6] = "Y";
    values[purpose_field ? 8 : 7] = "N";
    secret[4] = true;  // shown as asterisks, never stored
    m_code_held.emplace();
    CodeHandOver hand_over{m_state.code, m_state.ANSWER[4], values[4]};
    for (;;) {
        FieldInput(fields, labels, widths, values, m_state.ANSWER, &secret);
        for (int i = 1; i <= fields; ++i) Trim(m_state.ANSWER[i]);
        int refused = RefusedField(part_fields, purpose_field);
        if (refused == 0) break;
        StartField = refused;  // the form again, on the value to mend
    }
    if (purpose_field) {
        // Terminal mode's answers back where the rest of the call reads them.
        m_state.purpose = m_state.ANSWER[6];
        m_state.ANSWER[6] = m_state.ANSWER[7];
        m_state.ANSWER[7] = m_state.ANSWER[8];
        m_state.ANSWER[8].clear();
    }
}

int AccessProgram::RefusedField(int fields, int purpose_field) {
    const char* what[] = {
        "", "member number", "access type", "phone number", "security code", "operator initials"};
    // The DEFAULT.DAT line each of the first three fields starts from.
    const size_t stored_line[] = {0, 1, 3, 2};
    if (purpose_field) {
        // Asked for the call whatever the call does; written to the ledger as its purpose.
        const std::string& code = m_state.ANSWER[purpose_field];
        std::vector<std::string> codes = sys.settings.PurposeCodes();
        if (code.empty() || std::find(codes.begin(), codes.end(), code) == codes.end()) {
            ShowMessage((code.empty() ? "The permissible purpose is missing; it is one of "
                                      : code + " is not one of the purpose codes ") +
                        sys.settings.purposes);
            return purpose_field;
        }
    }
    if (TalksToTheModem(purpose_field ? 7 : 6)) return 0;  // nothing of the form goes on the line
    for (int i = 1; i <= std::min(fields, 5); ++i) {
        const std::string& value = m_state.ANSWER[i];
        int code = FirstUnsendable(value);
        // A stored value with such a character was taken as empty when DEFAULT.DAT was read: an
        // empty field is then that value, and no call can be made with it.
        if (code < 0 && value.empty() && i <= 3) code = StoredDefaultsCharacter(sys.files, stored_line[i]);
        if (code >= 0) {
            ShowMessage(std::string("The ") + what[i] +
                        (code < 128 ? " holds a control character; check defaults"
                                    : " holds a character that cannot be sent; check defaults"));
            return i;
        }
        if (i <= 3 && value.empty()) {
            if (auto refused = RefusedFormDefault(sys.files, stored_line[i])) {
                ShowMessage(refused->Message());
                return i;
            }
        }
        if (i == 4 && value.empty()) {
            ShowMessage("The security code is missing; please type it");
            return i;
        }
        if (i == 5 && value.empty()) {
            ShowMessage("The operator initials are missing; please type them");
            return i;
        }
    }
    return 0;
}

bool AccessProgram::TalksToTheModem(int use_computer_field) const {
    const std::string& use_computer = m_state.ANSWER[static_cast<size_t>(use_computer_field)];
    return m_state.kind == AccessKind::Ksr && m_state.defaults.auto_dial &&
           (use_computer == "n" || use_computer == "N");
}

std::optional<CallOutcome> AccessProgram::BeforeTheCall() {
    if (!m_ledger.kept()) return std::nullopt;
    std::string problem = m_ledger.Open(m_state.ANSWER[5], m_state.ANSWER[1], G.ACCESS);
    if (!problem.empty()) return CallOutcome::LedgerRefused(problem);
    std::vector<OutgoingRequest> outgoing = OutgoingRequests(m_state.kind, G);
    std::vector<AnsweredBefore> shown;
    std::vector<size_t> answered =
        m_ledger.AnsweredLately(outgoing, sys.settings.resend_days, shown, problem);
    if (!problem.empty()) return CallOutcome::LedgerRefused(problem);
    bool leave_out = !answered.empty() && !AskSendAgain(*this, outgoing.size(), shown);
    auto recorded = [](const std::string& why) -> std::optional<CallOutcome> {
        if (why.empty()) return std::nullopt;
        return CallOutcome::LedgerRefused(why);
    };
    // Nothing left to send: no call, and only what was left out is recorded.
    bool nothing_left = leave_out && answered.size() == outgoing.size();
    if (!nothing_left) {
        std::string port = "COM" + m_state.defaults.port;
        if (auto refused = recorded(m_ledger.Started(port, sys.settings.Get(port)))) return refused;
        if (!m_state.purpose.empty())
            if (auto refused = recorded(m_ledger.Purpose(m_state.purpose))) return refused;
    }
    if (leave_out) {
        for (size_t n = 0; n < answered.size(); ++n) {
            m_requests.LeaveOut(outgoing[answered[n]]);
            if (auto refused = recorded(m_ledger.Skipped(outgoing[answered[n]], shown[n]))) return refused;
        }
    }
    if (nothing_left) return CallOutcome(CallOutcome::Kind::NothingLeft);
    return std::nullopt;
}

void AccessProgram::CodeGone() {
    m_state.code.Clear();
    m_code_held.reset();
}

void AccessProgram::KeyLegend() {
    con.Normal();
    con.PrintAt(24, 1, std::string(79, ' '));
    con.PrintAt(24, 1, "F9");
    con.PrintAt(24, 72, "F10");
    con.Reverse();
    con.PrintAt(24, 3, "QUIT");
    con.PrintAt(24, 75, "MENU");
    con.Normal();
    con.Locate(4, 1);
}

CallOutcome AccessProgram::TheCall() {
    std::string port = "COM" + m_state.defaults.port;
    m_log.CallStarted(port, sys.settings.Get(port), G.ACCESS);
    if (std::optional<CallOutcome> refused = m_replies.OpenPrinterOutput()) return *refused;
    if (std::optional<CallOutcome> failed = m_modem.OpenSerialPort()) return *failed;
    m_signals.Defer();  // on line: a signal ends the call first
    try {
        if (!m_state.defaults.auto_dial) {
            if (std::optional<CallOutcome> ended = m_modem.WaitForCarrier()) return *ended;
        } else {
            if (TalksToTheModem()) {
                CodeGone();  // the code is not sent
                ShowMessage("You are connected to your modem");
                return m_terminal.Run();
            }
            if (std::optional<CallOutcome> failed = m_modem.ModemCheck()) return *failed;
            if (std::optional<CallOutcome> failed = m_modem.Dial()) return *failed;
        }
        if (std::optional<CallOutcome> refused = m_login.LoginDialogue()) return *refused;
        CodeGone();
        if (m_state.kind == AccessKind::Ksr || m_state.defaults.printer == 0) m_state.PROGRESSROW = 25;
        m_line.READCOM("", 1);  // what the bureau sends after its acceptance, discarded
        return DoWork();
    } catch (const LineFailure& failure) {
        // Only the modem check's handler resumes, and it answers inside the check: were one to
        // resume here, the program would end as one that returns.
        return m_failures.Answer(failure).value_or(CallOutcome(CallOutcome::Kind::ProgramEnded));
    }
}

// Only a call is logged: the messages of a run that ends before its call starts are left out.
void AccessProgram::MessageShown(const std::string& text) {
    if (m_log.in_call()) m_log.Note("message: " + text);
}

CallOutcome AccessProgram::DoWork() {
    using enum AccessKind;
    const AccessKind kind = m_state.kind;
    if (kind == Ksr) return m_terminal.Run();
    if (kind == Credit || (kind == All && G.CLIENTLOADED)) m_requests.SendCreditInquiries();
    // Without credit inquiries before them, the DTEC requests of "ALL" follow a decode opening.
    if (kind == All && !G.CLIENTLOADED)
        if (std::optional<CallOutcome> refused = m_requests.DecodeOpening()) return *refused;
    if (kind == Socsec || kind == All) m_requests.SendDtecRequests();
    // "ALL" goes on as a decode call, by which the hang-up sends the closing; G.ACCESS says so too.
    if (kind == All) {
        G.ACCESS = "DECODE";
        m_state.kind = Decode;
    }
    if (m_state.kind == Decode) {
        if (std::optional<CallOutcome> refused = m_requests.DecodeOpening()) return *refused;
        m_requests.SendDecodeRequests();
    }
    return CallOutcome(CallOutcome::Kind::Done);
}

}  // namespace krx
