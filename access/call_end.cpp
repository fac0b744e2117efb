/*
 * Ends a call, whether by F9 or F10, a lost carrier, a failed port or printer operation, or
 * requests that could not be loaded. Most endings put out the unfinished reply, hang up or just
 * close the line, log the ending and switch to KRX0; F9 ends the system instead. A failure is
 * answered by the phase in force, and a flag shared by the handlers keeps a second failure from
 * starting another hang-up.
 */
#include "access/call_end.hpp"

#include <string>

#include "requests/load_fault.hpp"

namespace krx {

// Does not wait: without a key it returns at once. A one-character key only brings the hint, while
// longer key strings are taken as function keys; the last message is for those that did not end
// the call.
void CallEnd::CheckKeys() {
    std::string k = m_program.sys.keys.Inkey();
    if (k.empty()) return;
    if (k.size() == 1) {
        m_program.ShowMessage("A key was pressed; if you wish to exit, press F9 or F10");
        return;
    }
    EndCallOnF9OrF10(key::FNumber(k));
    m_program.ShowMessage("Only F9 and F10 are valid here");
}

void CallEnd::CarrierLost() {
    m_replies.OutputCutReply(ReplyCut::ConnectionLost);
    m_program.ShowMessage("Connection has been lost");
    HangUpToMenu("connection has been lost, hung up");
}

void CallEnd::EndCallOnF9OrF10(int f) {
    // Must come before the hang-up, which closes the printer output the cut reply may still need.
    if (f == 9 || f == 10) m_replies.OutputCutReply(ReplyCut::CallEnded);
    if (f == 10) HangUpToMenu("F10, hung up");
    if (f == 9) {
        // A failed hang-up can change where F9 leads: in the Online phase the handler switches to
        // KRX0, so the lines below run only after a hang-up without failure or in the ModemCheck
        // phase.
        if (std::optional<LineFailure> failure = HangUp()) AnswerHangUpFailure(*failure);
        LogCallEnded("F9, hung up, system ended");
        m_program.EndSystem();
    }
}

// With no port open nothing is sent. A failure skips the rest of the sequence, but the line and
// printer output are closed either way, and the failure is returned for the caller to answer.
std::optional<LineFailure> CallEnd::HangUp() {
    m_trace.ShowProgress("Terminating Connection");
    std::optional<LineFailure> failure;
    if (m_state.PORTOPEN) {
        try {
            if (m_program.G.ACCESS == "DECODE") m_line.SEND(std::string("ARDT-END.") + kCtrlS);
            m_line.SEND(std::string(1, kCtrlD));
            m_program.Delay(1.4);
            // The plus signs go out singly, without line end and with pauses around them, so that
            // the modem leaves data mode and takes the AT commands as its own.
            for (int i = 0; i < 4; ++i) {
                m_line.SEND("+", LineEnd::No);
                m_program.Delay(1.4);
            }
            m_program.Delay(1.6);
            m_line.SEND("AT H");
            m_program.Delay(2);
            m_line.SEND("AT H0");
            m_program.sys.keys.Flush();
        } catch (const LineFailure& caught) {
            failure = caught;
        }
    }
    m_line.Close();
    m_replies.ClosePrinterOutput();
    return failure;
}

void CallEnd::HangUpToMenu(std::string_view how) {
    if (std::optional<LineFailure> failure = HangUp()) AnswerHangUpFailure(*failure);
    LogCallEnded(how);
    m_program.OneMoment();
    m_program.SwitchTo(ProgramId::KRX0);
}

// The modem check's handler returns, and the caller's switch goes ahead: the call is ending anyway,
// and there is no check left to resume.
void CallEnd::AnswerHangUpFailure(const LineFailure& failure) {
    // Reached when the hang-up of NoConnection fails too: Dialling fails, HandleFailure sets the
    // flag, HangUp catches a second failure, and the line is closed without sending more.
    if (m_handling_failure) GiveUp();
    HandleFailure(failure);
}

void CallEnd::GiveUp() {
    m_line.Close();
    m_replies.ClosePrinterOutput();
    LogCallEnded("line given up after a second failure");
    m_program.OneMoment();
    m_program.SwitchTo(ProgramId::KRX0);
}

void CallEnd::HandleFailure(const LineFailure& failure) {
    m_trace.log().Note("failure: error #" + NumberText(static_cast<int>(failure.code)) + ", " +
                       failure.what());
    // A failure while a failure is being answered: its hang-up cannot write either.
    if (m_handling_failure) GiveUp();
    // Stays set for every phase but ModemCheck, which clears it because the call may go on and a
    // later failure needs its own answer.
    m_handling_failure = true;
    switch (m_state.phase) {
        case Phase::ModemCheck:
            m_line.Close();
            m_handling_failure = false;
            return;  // the check has failed; the modem check decides what follows
        case Phase::Dialling:
            // There is no break here or after NoData: both must not return, or control would run
            // into the next case.
            NoConnection();
        case Phase::LoadingRequests:
            NoData();
        case Phase::TerminalMode:
            m_line.Close();
            m_replies.OutputCutReply(ReplyCut::ConnectionLost);
            m_replies.ClosePrinterOutput();
            m_program.ShowMessage("KSR Connection Has Been Lost");
            LogCallEnded("KSR connection lost");
            m_program.OneMoment();
            m_program.SwitchTo(ProgramId::KRX0);
        // Before the line is up nothing writes to the port; were it to fail, the online handler's
        // message and trace line say the most.
        case Phase::StartUp:
        case Phase::PrinterOutput:
        case Phase::SerialPort:
        case Phase::Online:
            OnlineFailure(failure);
    }
}

// No hang-up sequence is sent; closing the port drops DTR, so a modem set to do so hangs up.
void CallEnd::OnlineFailure(const LineFailure& failure) {
    std::string number = NumberText(static_cast<int>(failure.code));
    // Counted before the line is closed, for the trace line below.
    size_t waiting = m_line.Waiting();
    m_line.Close();
    m_replies.OutputCutReply(ReplyCut::ConnectionLost);
    m_program.ShowMessage("Connection was lost unexpectedly; error #" + number);
    m_program.Delay(2);
    m_trace.AddTrace("!!ERROR TRAP -- ERR=" + number + " ;LOC(2)=" + std::to_string(waiting) + " MODEM$=>>" +
                     m_trace.ShownReceived(m_state.MODEM) + "<<");
    LogCallEnded("connection lost unexpectedly; error #" + number);
    m_program.OneMoment();
    m_program.SwitchTo(ProgramId::KRX0);
}

void CallEnd::NoConnection() {
    m_program.ShowMessage("No connection could be established with the bureau");
    HangUpToMenu("no connection with the bureau, hung up");
}

void CallEnd::FileNotLoaded(const std::string& fault) {
    m_program.ShowMessage(std::string(kLoadFailed));
    m_program.ShowMessage(fault.substr(0, 80));
    m_program.OneMoment();
    m_program.SwitchTo(ProgramId::KRX0);
}

void CallEnd::NoData() {
    m_program.ShowMessage("There is No data to Send");
    m_program.OneMoment();
    m_program.SwitchTo(ProgramId::KRX0);
}

void CallEnd::LogCallEnded(std::string_view how) {
    SessionLog& log = m_trace.log();
    // An ending before the call has started, such as a file not loaded, leaves no record.
    if (log.in_call()) log.CallEnded(how);
}

}  // namespace krx
