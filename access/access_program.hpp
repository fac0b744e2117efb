// KRX4, the access program: one call to the credit bureau per run. Start-up and the access form,
// then the call: printer output, serial port, modem check and dialling (or waiting while the operator
// dials), log-in, the work of the access kind, hang-up, back to the main menu.
//
// The steps share the program state (AccessState). Everything goes out on the line through SEND
// and comes back through READCOM; both write the communication trace G.TRACE. A failed port or
// printer operation throws LineFailure, which the failure handler of the phase in force answers
// (HandleFailure). The port and the printer output close on every way out of the program.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "access/access_state.hpp"
#include "access/printer_output.hpp"
#include "commons/program.hpp"
#include "platform/serial.hpp"

namespace krx {

// Characters of a text that SEND shows as asterisks in the trace (the security code of the log-in).
struct Mask {
    size_t from = 0;
    size_t length = 0;
};

class AccessProgram : public Program, public AccessState {
  public:
    AccessProgram(Platform& platform, SharedState& g) : Program(platform, g) {}
    ~AccessProgram() override;

    void Run() override;

    // --- start-up and the access form ------------------------------------------------------------
    // Start values, trace emptied, stand-alone prompts, display table, the kind's frame; returns the
    // number of access form fields (5 or 7).
    int StartUp();
    // A line typed at the cursor, ended by Enter (the stand-alone prompts).
    std::string InputLine(const std::string& prompt);
    void AccessForm(int fields);
    void KeyLegend();
    // The call, from opening the printer output to the end of the work.
    void TheCall();

    // --- trace and progress ----------------------------------------------------------------------
    void AddTrace(const std::string& text);
    void ShowProgress(const std::string& text);

    // --- the line ---------------------------------------------------------------------------------
    enum class LineEnd { Yes, No };
    // Writes the text and, unless told otherwise, a carriage return; traces it.
    void SEND(std::string_view text, LineEnd line_end = LineEnd::Yes, Mask mask = {});
    // Collects what arrives into MODEM until TARGET is seen or TIMELIMIT seconds have passed.
    void READCOM();
    // Characters waiting in the port's input (0 without an open port).
    size_t Waiting();
    // Appends the waiting characters to text, at most max of them.
    void TakeWaiting(std::string& text, size_t max = static_cast<size_t>(-1));
    void ShowControls(std::string& text) const { krx::ShowControls(text, CTRLNAME); }

    // --- the keys, the end of a call, failures ---------------------------------------------------
    void CheckKeys();
    void HangUp();
    // HangUp, "One Moment Please..." and the main menu: how most calls end.
    [[noreturn]] void HangUpToMenu();
    // F10 hangs up and goes to the main menu, F9 hangs up and ends the system; other keys return.
    void EndCallOnF9OrF10(int function_key);
    // Answers a failure with the handler of the phase in force. Returns only where that handler
    // resumes the step (the modem check: the check has failed); otherwise it ends the program.
    void HandleFailure(const LineFailure& failure);
    [[noreturn]] void OnlineFailure(const LineFailure& failure);
    [[noreturn]] void NoConnection();
    void ClosePort();
    void ClosePrinterOutput() { m_printer.Close(); }

    // --- printer, port, modem ---------------------------------------------------------------------
    void OpenPrinterOutput();
    // Writes a line to the printer output; a printer that does not take it is a failure.
    void PrintLine(std::string_view text);
    void OpenSerialPort();
    // The modem check, opening the port anew after each failed check, at most four times.
    void ModemCheck();
    // One modem check of up to four passes; false when the modem did not answer.
    bool ModemAnswers();
    void Dial();
    void WaitForCarrier();
    void LoginDialogue();

    // --- the stored requests ------------------------------------------------------------------
    // Reads the request file of a single kind unless its table is loaded, and checks that something
    // is to be sent; otherwise "There is No data to Send" and back to the main menu.
    void LoadRequests();
    [[noreturn]] void NoData();
    // A posted credit inquiry that gives at least one request line.
    bool HasCreditRequests();

    // --- the work of the access kind --------------------------------------------------------------
    // After the bureau accepted the log-in: send the requests of the kind, receive the replies,
    // hang up and return to the main menu (terminal mode for "KSR").
    [[noreturn]] void DoWork();
    // Fills SEGMENT(1..5) with the request lines of credit inquiry r; G.CLIENT is left as it was.
    void BuildCreditRequest(int r);
    void SendCreditInquiries();
    void SendDtecRequests();
    // "ARDT." and the bureau's PROCEED; anything else ends the call with "ARDT Request Failed".
    void DecodeOpening();
    void SendDecodeRequests();

    // --- replies and terminal mode -----------------------------------------------------------------
    // Takes in one reply up to the bureau's CTRL-Q and hands each piece to PrintReply as it comes.
    void ReceiveReply();
    // Cuts text (consumed) into lines after carry, with control characters shown as their tags, and
    // outputs them by mode (1 screen, 2 printer output, 3 both); an unfinished last line stays in
    // carry unless more is false.
    void PrintReply(int mode, std::string& text, std::string& carry, bool more);
    void OutputLine(int mode, const std::string& line);
    // Terminal mode (access kind "KSR"): typing and receiving by turns until F9 or F10.
    [[noreturn]] void TerminalMode();

    Phase phase() const { return m_phase; }
    void EnterPhase(Phase phase) { m_phase = phase; }
    SerialPort* port() { return m_port.get(); }
    PrinterOutput& printer_output() { return m_printer; }

  private:
    // Shows the security code as asterisks wherever it occurs in the text, while the log-in has it.
    void MaskSecret(std::string& text) const;
    // Sleeps until the deadline, answering keys meanwhile (F9 and F10 end the call).
    void WaitAnsweringKeys(double seconds);
    // One request line of a list (DTEC or decode): sent with CTRL-S, printed, the reply taken in.
    void SendListRequest(const std::string& progress, const std::string& line);
    // Terminal mode: the operator's keys until one sends CTRL-S.
    void TerminalTyping();
    // One ordinary key; true when it sent CTRL-S.
    bool TerminalKey(unsigned char code);
    void ShowTraceLine(int row, const std::string& line, bool line_end);

    std::unique_ptr<SerialPort> m_port;
    PrinterOutput m_printer;
    Phase m_phase = Phase::StartUp;
    bool m_handling_failure = false;
    // The security code during the log-in attempts: a modem that lost the line echoes the log-in
    // text back, and that echo must not reach the trace or the screen in the clear.
    std::string m_secret;
};

// Overwrites a text that held a secret before letting it go.
void Wipe(std::string& text);

}  // namespace krx
