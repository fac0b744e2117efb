#include "access/replies.hpp"

#include <utility>

#include "platform/base/fit_text.hpp"

namespace krx {
namespace {

// Between two tries of a printer that is not ready. Keys are answered meanwhile.
constexpr double kPrinterRetryPause = 1.0;

// A reply that never ends a line is written out in lines of this many characters rather than
// held back without limit.
constexpr size_t kCarryBound = 2000;

LineFailure PrinterFailure() {
    return LineFailure{FailureCode::DeviceFault, "the printer output does not take data"};
}

}  // namespace

Replies::Replies(Program& program, CallState& state, CallTrace& trace, Line& line, LineWatcher& watcher)
    : m_program(program), m_state(state), m_trace(trace), m_line(line), m_watcher(watcher) {
    Clock& clock = m_program.sys.clock;
    m_previous_before_wait = clock.before_wait;
    clock.before_wait = [this] { BeforeWait(); };
}

Replies::~Replies() { m_program.sys.clock.before_wait = m_previous_before_wait; }

// The screen is drawn first, then what is printed goes out. A printer that fails here fails the
// phase in force, as a line it refused would; but while a failure is already being answered (the
// wait is inside its handler) that answer goes on: it ends the call anyway.
void Replies::BeforeWait() {
    if (m_previous_before_wait) m_previous_before_wait();
    if (m_printer.Flush()) return;
    if (m_state.answering_failure) return;
    throw PrinterFailure();
}

void Replies::FlushPrinter() {
    if (!m_printer.Flush()) throw PrinterFailure();
}

bool ReplyGoesOn(const Reading& reading) {
    return reading.MODEM.find(kCtrlQ) == std::string::npos &&
           (reading.MOREDATA || reading.MODEM.size() > kModemBound);
}

void Replies::WaitAnsweringKeys(double seconds) {
    Clock& clock = m_program.sys.clock;
    double deadline = clock.Now() + seconds;
    for (;;) {
        m_watcher.CheckKeys();
        if (clock.Now() >= deadline) return;
        clock.WaitUntil(deadline, {&m_program.sys.keys});
    }
}

std::optional<CallOutcome> Replies::OpenPrinterOutput() {
    m_state.phase = Phase::PrinterOutput;
    const std::optional<int>& printer = m_state.defaults.printer;
    for (;;) {
        m_printer.Close();
        if (printer == 0) {
            m_printer.OpenScreen(m_program.con);
            return std::nullopt;
        }
        if (!printer) return CallOutcome(CallOutcome::Kind::PrinterRefused);
        m_trace.ShowProgress("Initializing printer");
        // A line holding one blank tests that the printer takes data.
        Printers& printers = m_program.sys.printers;
        bool opened = m_printer.OpenPort(printers, *printer);
        if (opened && m_printer.WriteLine(" ") && m_printer.Flush()) {
            if (m_not_ready_shown) m_trace.ShowCentred(NotReadyRow(), "");
            m_not_ready_shown = false;
            return std::nullopt;
        }
        // Which file or device, and the system's reason, below the progress line while the message
        // comes and goes.
        std::string why =
            opened ? "LPT" + std::to_string(*printer) + " does not take the test line" : printers.failure();
        m_trace.ShowCentred(NotReadyRow(), FitWithin(why, printers.failed_target()));
        m_not_ready_shown = true;
        m_program.ShowMessage("Your printer is not ready; Please prepare it");
        m_printer.Close();
        WaitAnsweringKeys(kPrinterRetryPause);
    }
}

void Replies::PrintLine(std::string_view text) {
    if (!m_printer.WriteLine(text)) throw PrinterFailure();
}

void Replies::OutputLine(PrintMode mode, std::string_view line) {
    if (mode == PrintMode::Screen || mode == PrintMode::Both) m_program.con.PrintLine(line);
    if (mode == PrintMode::Printer || mode == PrintMode::Both) PrintLine(line);
}

// Lines are handed on as views into the text where they can be: only a line begun in carry is put
// together, and only the unfinished rest is copied into carry.
void EndLinesAtCtrlQ(std::string& text) {
    for (size_t at = text.find(kCtrlQ); at != std::string::npos; at = text.find(kCtrlQ, at + 1))
        text[at] = '\r';  // the end-of-reply mark ends the last line
}

void Replies::PrintReply(PrintMode mode, std::string& text, std::string& carry, bool more) {
    EndLinesAtCtrlQ(text);
    ShowControls(text, m_state.CTRLNAME);
    OutputLines(mode, text, carry);
    text.clear();
    OutputCarry(mode, carry, more);
}

void Replies::PrintShownReply(PrintMode mode, std::string_view shown, std::string& carry, bool more) {
    OutputLines(mode, shown, carry);
    OutputCarry(mode, carry, more);
}

void Replies::OutputLines(PrintMode mode, std::string_view shown, std::string& carry) {
    std::string_view rest = shown;
    for (size_t cr = rest.find('\r'); cr != std::string_view::npos; cr = rest.find('\r')) {
        if (carry.empty()) {
            OutputLine(mode, rest.substr(0, cr));
        } else {
            carry.append(rest.substr(0, cr));
            OutputLine(mode, carry);
            carry.clear();
        }
        rest.remove_prefix(cr + 1);
    }
    carry.append(rest);
}

void Replies::OutputCarry(PrintMode mode, std::string& carry, bool more) {
    if (carry.size() > kCarryBound) {
        std::string_view line = carry;
        for (; line.size() > kCarryBound; line.remove_prefix(kCarryBound))
            OutputLine(mode, line.substr(0, kCarryBound));
        carry.erase(0, carry.size() - line.size());
    }
    if (!more && !carry.empty()) {
        OutputLine(mode, carry);
        carry.clear();
    }
}

// A reply goes on while its CTRL-Q has not come and READCOM stopped at its bound, whether or not
// more characters wait at that instant: the line fills the port more slowly than the program
// prints, so an empty buffer after 240 characters says nothing about the end of the reply.
void Replies::ReceiveReply() {
    m_state.CARRY.clear();
    m_state.reply = ReplyUnderway::Pieces;
    m_state.reply_bytes = 0;
    for (;;) {
        Reading reading = m_line.READCOM(std::string(1, kCtrlQ), 6000);
        bool more = ReplyGoesOn(reading);
        // The call state's copy is printed (and so consumed): the error trap shows what is left of it,
        // and a reply cut short counts what is left of it (OutputCutReply).
        size_t piece = m_state.MODEM.size();
        PrintReply(m_state.PRINTMODE, m_state.MODEM, m_state.CARRY, more);
        m_state.reply_bytes += piece;
        if (!more) break;
    }
    m_state.reply = ReplyUnderway::No;
    FlushPrinter();
}

void Replies::OutputCutReply(ReplyCut why) {
    ReplyUnderway reply = std::exchange(m_state.reply, ReplyUnderway::No);
    if (reply == ReplyUnderway::No) return;
    PrintMode mode = m_state.PRINTMODE;
    try {
        if (reply == ReplyUnderway::Pieces) {
            m_state.reply_bytes += m_state.MODEM.size();  // the piece READCOM was taking in
            std::string rest = m_state.MODEM;             // the error trap still shows MODEM
            PrintReply(mode, rest, m_state.CARRY, false);
        } else {
            std::string nothing_new;
            if (mode == PrintMode::Both) PrintReply(PrintMode::Printer, nothing_new, m_state.CARRY, false);
            if (m_program.con.Col() > 1) m_program.con.PrintLine();  // ends the line shown so far
            // Talking to the modem or the bureau in terminal mode has no end of reply to miss.
            if (why == ReplyCut::CallEnded) return;
        }
        OutputLine(mode, why == ReplyCut::ConnectionLost
                             ? "*** The reply is incomplete: the connection was lost ***"
                             : "*** The reply is incomplete: the call was ended ***");
    } catch (const LineFailure&) {
        // A printer that fails now is told with the call's own ending.
    }
}

}  // namespace krx
