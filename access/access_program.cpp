#include "access/access_program.hpp"

#include <algorithm>

#include "access/request_loading.hpp"
#include "access/stored_defaults.hpp"
#include "commons/defaults_file.hpp"
#include "platform/base/fit_text.hpp"

namespace krx {
namespace {

struct AccessKind {
    const char* access;
    const char* title;
    int screen;
    int fields;
};

const AccessKind kKinds[] = {
    {"CREDIT", "Access Credit Report", 4, 5},          {"DECODE", "Access Decode Report", 5, 5},
    {"SOCSEC", "Access Social Security Report", 6, 5}, {"ALL", "Access All Data", 7, 5},
    {"KSR", "Direct Terminal Access (KSR)", 8, 7},
};

// Every character can go on the line: codes 32 to 126.
bool Printable(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) return false;
    return true;
}

}  // namespace

AccessProgram::AccessProgram(Platform& platform, SharedState& g) : Program(platform, g) {
    // Told once; the call goes on without the log. The status line has room for 80 characters: a
    // long path is shortened in its middle there (the trace keeps the whole text).
    m_log.on_failure = [this](const std::string& problem) {
        m_trace.AddTrace("LOG FAILS >>" + problem + "<<");
        ShowMessage(FitWithin(problem, m_log.path()));
    };
}

AccessProgram::~AccessProgram() {
    m_call_end.LogCallEnded("the program ended");  // a way out that logged no end of its own
    m_log.on_failure = nullptr;
    CodeGone();
    m_line.Close();
    con.Scrolling(false);  // terminal mode scrolls the screen; the next program does not
}

void AccessProgram::Run() {
    int fields = StartUp();
    m_call_end.CheckKeys();
    m_state.phase = Phase::LoadingRequests;
    RequestsLoaded loaded = LoadRequests(G, sys.files);
    if (!loaded.fault.empty()) m_call_end.FileNotLoaded(loaded.fault);
    if (!loaded.to_send) m_call_end.NoData();
    // Part of the dial command, and not on the access form; one taken as empty when DEFAULT.DAT was
    // read still counts as what the file holds.
    bool dial_type_refused =
        !Printable(G.DIALTYPE) || (G.DIALTYPE.empty() && StoredDefaultsCharacter(sys.files, 9) >= 0);
    if (G.AUTODIAL == "Y" && dial_type_refused) {
        ShowMessage("The dial type holds a control character; check defaults");
        OneMoment();
        SwitchTo(ProgramId::KRX0);
    }
    if (auto refused = RefusedCallDefault(G, sys.files)) {
        // Said for long enough to be read, even when the stored message pause is what is wrong.
        std::string pause = G.PAUSE;
        if (Val(G.PAUSE) < 1) G.PAUSE = "3";
        ShowMessage(refused->Message());
        G.PAUSE = pause;
        OneMoment();
        SwitchTo(ProgramId::KRX0);
    }
    AccessForm(fields);
    KeyLegend();
    TheCall();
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

int AccessProgram::StartUp() {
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

    const AccessKind* kind = nullptr;
    for (const auto& k : kKinds)
        if (G.ACCESS == k.access) kind = &k;
    if (!kind) {
        ShowMessage("FATAL ERROR: G.ACCESS$=" + G.ACCESS + " WHICH IS NOT EXPECTED");
        OneMoment();
        SwitchTo(ProgramId::KRX0);
    }
    int screen = kind->screen;
    if (G.ACCESS == "SOCSEC" && G.MODE == "DTEC") screen = 2;
    StartField = 4;
    ShowFrame(kind->title, screen);

    if (!G.DEFAULTSLOADED) {
        con.PrintAt(12, 20, "No communications defaults have been loaded.");
        con.Beep();
        con.PrintAt(13, 20, "      Please create or load defaults");
        con.PrintAt(14, 20, "          (Any key to continue)");
        WaitKey();
        OneMoment();
        SwitchTo(ProgramId::KRX0);
    }
    return kind->fields;
}

void AccessProgram::AccessForm(int fields) {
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
    for (int i = 1; i <= 7; ++i) {
        labels[i] = names[i];
        widths[i] = sizes[i];
    }
    values[1] = G.MEMBER;
    values[2] = G.ACCESSTYPE;
    values[3] = G.PHONE;
    values[6] = "Y";
    values[7] = "N";
    secret[4] = true;  // shown as asterisks, never stored
    m_code_held.emplace();
    for (;;) {
        FieldInput(fields, labels, widths, values, m_state.ANSWER, &secret);
        for (int i = 1; i <= fields; ++i) Trim(m_state.ANSWER[i]);
        int refused = RefusedField(fields);
        if (refused == 0) break;
        StartField = refused;  // the form again, on the value to mend
    }
    Wipe(values[4]);
}

int AccessProgram::RefusedField(int fields) {
    const char* what[] = {
        "", "member number", "access type", "phone number", "security code", "operator initials"};
    // The DEFAULT.DAT line each of the first three fields starts from.
    const size_t stored_line[] = {0, 1, 3, 2};
    if (TalksToTheModem()) return 0;  // nothing of the form goes on the line
    for (int i = 1; i <= std::min(fields, 5); ++i) {
        const std::string& value = m_state.ANSWER[i];
        auto unsendable = std::find_if(value.begin(), value.end(), [](char c) {
            auto code = static_cast<unsigned char>(c);
            return code < 32 || code > 126;
        });
        int code = unsendable == value.end() ? -1 : static_cast<unsigned char>(*unsendable);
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

bool AccessProgram::TalksToTheModem() const {
    const std::string& use_computer = m_state.ANSWER[6];
    return G.ACCESS == "KSR" && G.AUTODIAL == "Y" && (use_computer == "n" || use_computer == "N");
}

void AccessProgram::CodeGone() {
    Wipe(m_state.ANSWER[4]);
    Wipe(m_state.secret);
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

void AccessProgram::TheCall() {
    std::string port = "COM" + G.COMPORT;
    m_log.CallStarted(port, sys.settings.Get(port), G.ACCESS);
    m_replies.OpenPrinterOutput();
    m_modem.OpenSerialPort();
    try {
        if (G.AUTODIAL != "Y") {
            m_modem.WaitForCarrier();
        } else {
            if (TalksToTheModem()) {
                CodeGone();  // the code is not sent
                ShowMessage("You are connected to your modem");
                m_terminal.Run();
            }
            m_modem.ModemCheck();
            m_modem.Dial();
        }
        m_login.LoginDialogue();
        CodeGone();
        if (G.ACCESS == "KSR" || G.PRINTER == "0") m_state.PROGRESSROW = 25;
        m_line.READCOM("", 1);  // what the bureau sends after its acceptance, discarded
        DoWork();
    } catch (const LineFailure& failure) {
        m_call_end.HandleFailure(failure);
    }
}

// Only a call is logged: the messages of a run that ends before its call starts are left out.
void AccessProgram::MessageShown(const std::string& text) {
    if (m_log.in_call()) m_log.Note("message: " + text);
}

void AccessProgram::DoWork() {
    const std::string kind = G.ACCESS;
    if (kind == "KSR") m_terminal.Run();
    if (kind == "CREDIT" || (kind == "ALL" && G.CLIENTLOADED)) m_requests.SendCreditInquiries();
    // Without credit inquiries before them, the DTEC requests of "ALL" follow a decode opening.
    if (kind == "ALL" && !G.CLIENTLOADED) m_requests.DecodeOpening();
    if (kind == "SOCSEC" || kind == "ALL") m_requests.SendDtecRequests();
    // "ALL" goes on as a decode call; G.ACCESS keeps "DECODE", by which HangUp sends the closing.
    if (kind == "ALL") G.ACCESS = "DECODE";
    if (G.ACCESS == "DECODE") {
        m_requests.DecodeOpening();
        m_requests.SendDecodeRequests();
    }
    m_call_end.HangUpToMenu();
}

}  // namespace krx
