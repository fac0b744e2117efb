#include "access/call_ending.hpp"

#include "platform/base/fit_text.hpp"
#include "requests/load_fault.hpp"

namespace krx {

void CallEnding::EndCall(const CallOutcome& outcome) {
    using Kind = CallOutcome::Kind;
    Console& con = m_program.con;
    switch (outcome.kind) {
        // The endings that hang up.
        case Kind::Done:
            HangUpAndRecord(outcome);
            break;
        case Kind::F9:
        case Kind::F10:
            CutReply(ReplyCut::CallEnded);
            HangUpAndRecord(outcome);
            break;
        case Kind::CarrierLost:
            CutReply(ReplyCut::ConnectionLost);
            Say("Connection has been lost");
            HangUpAndRecord(outcome);
            break;
        case Kind::NoConnection:
            Say("No connection could be established with the bureau");
            HangUpAndRecord(outcome);
            break;
        case Kind::BureauSilent:
            Say("The credit bureau has not responded to the call");
            HangUpAndRecord(outcome);
            break;
        case Kind::LoginRefused:
            Say("Bureau did not accept log-in information");
            HangUpAndRecord(outcome);
            break;
        case Kind::DecodeRefused:
            Say("ARDT Request Failed");
            HangUpAndRecord(outcome);
            break;
        case Kind::PortNotOpened:
            Say("Could not open " + outcome.text + ";Check configuration" +
                (outcome.detail.empty() ? "" : ": " + outcome.detail));
            HangUpAndRecord(outcome);
            break;
        case Kind::LedgerFailed:
            // No request goes out unrecorded: the call ends before the next.
            for (const std::string& piece :
                 MessagesWithin(outcome.text + "; the call is ended", m_ledger.shown()))
                Say(piece);
            HangUpAndRecord(outcome);
            break;

        // The endings that close the line without the hang-up sequence.
        case Kind::ModemSilent:
            Say("Modem is not connected properly or is not on");
            Record(outcome);
            m_line.Close();
            m_replies.ClosePrinterOutput();
            break;
        case Kind::OnlineFailure: {
            // Closing the port drops DTR, so a modem set to do so hangs up.
            std::string number = NumberText(outcome.error);
            size_t waiting = m_line.Waiting();
            m_line.Close();
            CutReply(ReplyCut::ConnectionLost);
            Say("Connection was lost unexpectedly; error #" + number);
            Wait(2);
            m_trace.AddTrace("!!ERROR TRAP -- ERR=" + number + " ;LOC(2)=" + std::to_string(waiting) +
                             " MODEM$=>>" + m_trace.ShownReceived(m_state.MODEM) + "<<");
            Record(outcome);
            break;
        }
        case Kind::TerminalLineLost:
            m_line.Close();
            CutReply(ReplyCut::ConnectionLost);
            m_replies.ClosePrinterOutput();
            Say("KSR Connection Has Been Lost");
            Record(outcome);
            break;
        case Kind::GaveUp:
            m_line.Close();
            m_replies.ClosePrinterOutput();
            Record(outcome);
            break;
        case Kind::Ended:
            // The process is to end, and soon: no hang-up sequence and no message to wait for.
            // Closing the port drops DTR and removes the lock; the printer output is written out.
            CutReply(ReplyCut::CallEnded);
            Record(outcome);
            m_line.Close();
            m_replies.ClosePrinterOutput();
            throw EndRequested(outcome.signal);  // the launcher ends the process by it

        // The endings before the line is used.
        case Kind::FileNotLoaded:
            // Nothing of the file is sent; the operator is told which line is at fault and why.
            Say(std::string(kLoadFailed));
            Say(outcome.text.substr(0, 80));
            Record(outcome);
            break;
        case Kind::NoData:
            Say("There is No data to Send");
            Record(outcome);
            break;
        case Kind::AccessUnknown:
            Say("FATAL ERROR: G.ACCESS$=" + outcome.text + " WHICH IS NOT EXPECTED");
            Record(outcome);
            break;
        case Kind::NoDefaults:
            con.PrintAt(12, 20, "No communications defaults have been loaded.");
            con.Beep();
            con.PrintAt(13, 20, "      Please create or load defaults");
            con.PrintAt(14, 20, "          (Any key to continue)");
            m_program.WaitKey();
            Record(outcome);
            break;
        case Kind::DialTypeRefused:
            Say("The dial type holds a control character; check defaults");
            Record(outcome);
            break;
        case Kind::DefaultRefused: {
            // Said for long enough to be read, even when the stored message pause is what is wrong.
            std::string pause = m_program.G.PAUSE;
            if (Val(pause) < 1) m_program.G.PAUSE = "3";
            Say(outcome.text);
            m_program.G.PAUSE = pause;
            Record(outcome);
            break;
        }
        case Kind::PrinterRefused:
            Say("Invalid Printer port ID; check defaults");
            Record(outcome);
            break;
        case Kind::LedgerRefused:
            for (const std::string& piece :
                 MessagesWithin(outcome.text + "; no call is made", m_ledger.shown()))
                Say(piece);
            Record(outcome);
            break;
        case Kind::NothingLeft:
            Say("Every request was answered before; nothing is sent");
            Record(outcome);
            break;
        case Kind::ProgramEnded:
            Record(outcome);
            m_program.SwitchTo(ProgramId::KRX0);  // as a program that returns: no goodbye
    }
    if (outcome.kind == Kind::F9) m_program.EndSystem();
    m_program.OneMoment();
    m_program.SwitchTo(ProgramId::KRX0);
}

std::optional<LineFailure> CallEnding::HangUp() {
    m_trace.ShowProgress("Terminating Connection");
    std::optional<LineFailure> failure;
    if (m_state.PORTOPEN) {
        try {
            if (m_state.kind == AccessKind::Decode) m_line.SEND(std::string("ARDT-END.") + kCtrlS);
            m_line.SEND(std::string(1, kCtrlD));
            m_program.Delay(1.4);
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

void CallEnding::Record(const CallOutcome& outcome) {
    SessionLog& log = m_trace.log();
    if (log.in_call()) log.CallEnded(outcome.Word());
    using Kind = CallOutcome::Kind;
    bool lost = outcome.kind == Kind::CarrierLost || outcome.kind == Kind::OnlineFailure ||
                outcome.kind == Kind::TerminalLineLost || outcome.kind == Kind::GaveUp;
    // A ledger that cannot take the end is past telling: the call is over either way, and the
    // ledger ends on its last request or reply, which verify shows.
    (void)m_ledger.ReplyTaken(false, lost ? "the connection was lost" : "the call was ended",
                              m_state.reply_bytes, PrinterName(m_state.defaults.printer));
    (void)m_ledger.Ended(outcome.Word());
}

void CallEnding::Say(const std::string& text) {
    try {
        m_program.ShowMessage(text);
    } catch (const LineFailure& failure) {
        Answered(m_failures.Answer(failure));
    }
}

void CallEnding::Wait(double seconds) {
    try {
        m_program.Delay(seconds);
    } catch (const LineFailure& failure) {
        Answered(m_failures.Answer(failure));
    }
}

void CallEnding::HangUpAndRecord(const CallOutcome& outcome) {
    if (std::optional<LineFailure> failure = HangUp()) Answered(m_failures.AnswerHangUp(*failure));
    Record(outcome);
}

void CallEnding::Answered(std::optional<CallOutcome> answer) {
    if (answer) EndCall(*answer);
}

}  // namespace krx
