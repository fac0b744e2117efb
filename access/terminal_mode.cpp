#include "access/terminal_mode.hpp"

#include "access/call_keys.hpp"

namespace krx {
namespace {

// With printing off the typed text is kept for the printer, but only this many of its most recent
// characters: it is never printed while printing is off.
constexpr size_t kTypedBound = 4000;

// READCOMs of an answer that comes without a pause between two looks at the keys: about 4 KB.
constexpr int kPiecesPerKeyLook = 16;

// Stops listening however the wait ends (F9 and F10 leave it as CallEnded).
struct Listening {
    Line& line;
    Listening(Line& l, ReadListener* listener) : line(l) { line.Listen(listener); }
    ~Listening() { line.Listen(nullptr); }
};

}  // namespace

CallOutcome TerminalMode::Run() {
    Console& con = m_program.con;
    m_state.phase = Phase::TerminalMode;
    m_state.AUTOCTRLS = std::string("Yy").find(m_state.ANSWER[7]) != std::string::npos ? kYes : 0;
    con.Normal();
    con.Cls();
    ShowKeyLabels();
    con.PrintAt(1, 1, "PROCEED");
    con.PrintAt(25, 1, "(PRINT) ");
    con.Locate(2, 1);
    con.ShowCursor(true);
    con.Scrolling(true);  // rows 1 to 24 scroll; off again when the program ends
    m_state.POLLKEYS = 0;
    m_state.TYPED.clear();
    m_state.PRINTMODE = PrintMode::Both;
    m_state.CARRY.clear();
    TypingGathered typing(m_line.log());
    for (;;) {
        if (std::optional<CallOutcome> ending = TerminalTyping()) return *ending;
        if (m_state.PRINTMODE == PrintMode::Both) {
            m_replies.PrintReply(PrintMode::Printer, m_state.TYPED, m_state.CARRY, false);
        } else if (!m_state.CARRY.empty()) {
            // A line begun while printing was on waits with the rest of the typed text.
            m_state.TYPED.insert(0, m_state.CARRY);
            m_state.CARRY.clear();
            BoundTyped();
        }
        ReceiveAnswer();
    }
}

void TerminalMode::ShowKeyLabels() {
    m_program.con.PrintAt(25, 14, "F10=Return to Menu; F9=Exit; F1=toggle PRINTER output");
}

// As a reply is received elsewhere (until CTRL-Q, within 6000 seconds), but what arrives is shown
// at once rather than after each READCOM, and F9 and F10 are answered meanwhile: a modem or bureau
// that never sends CTRL-Q cannot hold the operator for the whole time limit.
void TerminalMode::ReceiveAnswer() {
    m_state.CARRY.clear();
    m_state.reply = ReplyUnderway::ShownAsItCame;
    m_line_open = false;
    {
        Listening listening(m_line, this);
        for (int pieces = 1;; ++pieces) {
            Reading reading = m_line.READCOM(std::string(1, kCtrlQ), 6000);
            if (!ReplyGoesOn(reading)) break;
            // An answer that never pauses still lets F9 and F10 through. A look at the keys is a
            // system call, and a fast line fills a READCOM every few microseconds: every so many
            // pieces is soon enough. (A line that pauses has its keys answered in READCOM's wait.)
            if (pieces % kPiecesPerKeyLook == 0) KeysWaiting();
        }
    }
    m_state.reply = ReplyUnderway::No;
    std::string nothing_new;
    if (m_state.PRINTMODE == PrintMode::Both)
        m_replies.PrintReply(PrintMode::Printer, nothing_new, m_state.CARRY, false);
    if (m_line_open) m_program.con.PrintLine();
    m_line_open = false;
}

void TerminalMode::Arrived(std::string_view piece) {
    Console& con = m_program.con;
    std::string shown(piece);
    EndLinesAtCtrlQ(shown);
    ShowControls(shown, m_state.CTRLNAME);
    size_t start = 0;
    for (size_t cr = shown.find('\r'); cr != std::string::npos; cr = shown.find('\r', start)) {
        con.PrintLine(std::string_view(shown).substr(start, cr - start));
        start = cr + 1;
        m_line_open = false;
    }
    if (start < shown.size()) {
        con.Print(std::string_view(shown).substr(start));
        m_line_open = true;
    }
    if (m_state.PRINTMODE == PrintMode::Both)
        m_replies.PrintShownReply(PrintMode::Printer, shown, m_state.CARRY, true);
}

void TerminalMode::KeysWaiting() {
    for (std::string k = m_program.sys.keys.Inkey(); !k.empty(); k = m_program.sys.keys.Inkey()) {
        if (std::optional<CallOutcome> ending = EndingKey(key::FNumber(k))) throw CallEnded(*ending);
        m_held_keys.push_back(std::move(k));
    }
}

std::string TerminalMode::NextKey() {
    if (m_held_keys.empty()) return m_program.WaitKey();
    std::string k = std::move(m_held_keys.front());
    m_held_keys.pop_front();
    return k;
}

std::optional<CallOutcome> TerminalMode::TerminalTyping() {
    Console& con = m_program.con;
    m_state.CARRY.clear();
    for (;;) {
        std::string k = NextKey();
        if (key::IsExtended(k)) {
            int f = key::FNumber(k);
            if (std::optional<CallOutcome> ending = EndingKey(f)) return ending;
            if (f == 1) {
                int row = con.Row(), col = con.Col();
                if (m_state.PRINTMODE == PrintMode::Screen) {
                    con.PrintAt(25, 1, "(PRINT)  ");
                    m_state.PRINTMODE = PrintMode::Both;
                } else if (m_state.PRINTMODE == PrintMode::Both) {
                    con.PrintAt(25, 1, std::string(9, ' '));
                    m_state.PRINTMODE = PrintMode::Screen;
                }
                con.Locate(row, col);
            }
            continue;
        }
        // Keys outside the display table (codes above 127) are neither shown nor sent.
        if (k.size() != 1 || static_cast<unsigned char>(k[0]) > 127) continue;
        if (TerminalKey(static_cast<unsigned char>(k[0]))) return std::nullopt;
    }
}

bool TerminalMode::TerminalKey(unsigned char code) {
    Console& con = m_program.con;
    const std::string& shown = m_state.CTRLNAME[code];
    bool end_of_typing = false;
    if (shown.empty()) {
        if (code != 8) return false;  // codes 0, 10 and 127 do nothing
        // Backspace cannot take back what went out: an asterisk marks the mistake on the line.
        m_line.SEND("*", LineEnd::No);
        m_state.TYPED += '*';
        if (con.Col() > 1) {
            con.Locate(con.Row(), con.Col() - 1);
            con.Print(" ");
            con.Locate(con.Row(), con.Col() - 1);
        }
    } else if (shown == "^") {
        m_line.SEND("\r");  // with its line end: two carriage returns
        con.PrintLine();
        m_program.Delay(4);
        m_state.TYPED += '\r';
    } else {
        if (code == '\r')
            con.PrintLine();
        else
            con.Print(shown);
        char sent = code == '\r' && m_state.AUTOCTRLS ? kCtrlS : static_cast<char>(code);
        m_line.SEND(std::string(1, sent), LineEnd::No);
        m_state.TYPED += sent;
        end_of_typing = sent == kCtrlS;
    }
    // The screen shows the typed characters already: the printed copy goes to the printer only.
    if (m_state.TYPED.size() > 200 && m_state.PRINTMODE == PrintMode::Both)
        m_replies.PrintReply(PrintMode::Printer, m_state.TYPED, m_state.CARRY, true);
    else
        BoundTyped();
    return end_of_typing;
}

void TerminalMode::BoundTyped() {
    std::string& typed = m_state.TYPED;
    if (m_state.PRINTMODE == PrintMode::Both || typed.size() <= kTypedBound) return;
    typed.erase(0, typed.size() - kTypedBound);
    if (m_told_bound) return;
    m_told_bound = true;
    Console& con = m_program.con;
    int row = con.Row(), col = con.Col();
    m_program.ShowMessage("Printing is off: only the last 4000 characters typed are kept");
    ShowKeyLabels();  // the message took the status line
    con.Locate(row, col);
    con.ShowCursor(true);
}

}  // namespace krx
