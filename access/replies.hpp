// The printer output and the bureau's replies. The printer output is open from the start of the call
// to the hang-up (the screen for printer "0", else LPT1 to LPT9); a line it does not take is a
// LineFailure. The printer output holds its lines and writes them out in blocks: before every wait of
// the program (so nothing printed waits unwritten while the program sleeps), at the end of each reply
// and when it closes. A reply is taken in piece by piece up to the end-of-reply mark CTRL-Q, cut into lines,
// control characters shown as their tags, and written to the screen, the printer output or both.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "access/call_outcome.hpp"
#include "access/call_state.hpp"
#include "access/call_trace.hpp"
#include "access/line.hpp"
#include "access/printer_output.hpp"
#include "commons/program.hpp"

namespace krx {

// Why a reply stopped before its end-of-reply mark.
enum class ReplyCut { ConnectionLost, CallEnded };

// After this READCOM the reply goes on: no CTRL-Q yet, and READCOM stopped at its bound.
bool ReplyGoesOn(const Reading& reading);
// The end-of-reply mark ends the last line: each CTRL-Q becomes a carriage return.
void EndLinesAtCtrlQ(std::string& text);

class Replies {
  public:
    // Flushes the printer output before every wait of the clock from now until destruction.
    Replies(Program& program, CallState& state, CallTrace& trace, Line& line, LineWatcher& watcher);
    ~Replies();
    Replies(const Replies&) = delete;
    Replies& operator=(const Replies&) = delete;

    // Opens the printer output of the defaults, waiting (keys answered) while the printer is not
    // ready; a printer that is no printer port ends the call (PrinterRefused).
    [[nodiscard]] std::optional<CallOutcome> OpenPrinterOutput();
    void ClosePrinterOutput() { m_printer.Close(); }
    PrinterOutput& printer_output() { return m_printer; }
    // Writes a line to the printer output; a printer that does not take it is a failure.
    void PrintLine(std::string_view text);
    // Writes out what the printer output holds; a printer that does not take it is a failure.
    void FlushPrinter();

    // Takes in one reply up to the bureau's CTRL-Q and hands each piece to PrintReply as it comes.
    void ReceiveReply();
    // Cuts text (consumed) into lines after carry, with control characters shown as their tags, and
    // outputs them by mode; an unfinished last line stays in carry unless more is false.
    void PrintReply(PrintMode mode, std::string& text, std::string& carry, bool more);
    // The same for a text whose CTRL-Q and control characters are shown already (terminal mode
    // shows each piece on the screen and prints the same text).
    void PrintShownReply(PrintMode mode, std::string_view shown, std::string& carry, bool more);
    // What was received of a reply cut short is output before the call ends, followed by a line
    // that says it is incomplete and why. Nothing when no reply is underway; a printer that does
    // not take it is passed over (the call is ending).
    void OutputCutReply(ReplyCut why);

  private:
    void OutputLine(PrintMode mode, std::string_view line);
    // The lines the text ends after carry; the unfinished rest goes into carry.
    void OutputLines(PrintMode mode, std::string_view shown, std::string& carry);
    // A carry that grew past its bound goes out in lines of the bound; without more, all of it.
    void OutputCarry(PrintMode mode, std::string& carry, bool more);
    void BeforeWait();
    // Sleeps until the deadline, answering keys meanwhile (F9 and F10 end the call).
    void WaitAnsweringKeys(double seconds);

    Program& m_program;
    CallState& m_state;
    CallTrace& m_trace;
    Line& m_line;
    LineWatcher& m_watcher;
    PrinterOutput m_printer;
    std::function<void()> m_previous_before_wait;
    // Why the printer is not ready stands on the row below the progress line.
    bool m_not_ready_shown = false;
    int NotReadyRow() const { return static_cast<int>(m_state.PROGRESSROW) + 1; }
};

}  // namespace krx
