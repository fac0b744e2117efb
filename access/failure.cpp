// The failure handlers: which one answers a failed port or printer operation depends on the phase
// of the call in force.
#include "access/access_program.hpp"

namespace krx {

void Wipe(std::string& text) {
    volatile char* p = text.data();
    for (size_t i = 0; i < text.size(); ++i) p[i] = '\0';
    text.clear();
}

void AccessProgram::ClosePort() {
    m_port.reset();
    PORTOPEN = 0;
}

void AccessProgram::HandleFailure(const LineFailure& failure) {
    if (m_handling_failure) {
        // A failure while a failure is being answered (its hang-up cannot write either): give up
        // the line and return to the menu.
        ClosePort();
        ClosePrinterOutput();
        OneMoment();
        SwitchTo(ProgramId::KRX0);
    }
    m_handling_failure = true;
    try {
        switch (m_phase) {
            case Phase::ModemCheck:
                ClosePort();
                m_handling_failure = false;
                return;  // the check has failed; the modem check decides what follows
            case Phase::Dialling:
                NoConnection();
            case Phase::LoadingRequests:
                NoData();
            case Phase::TerminalMode:
                ClosePort();
                ClosePrinterOutput();
                ShowMessage("KSR Connection Has Been Lost");
                OneMoment();
                SwitchTo(ProgramId::KRX0);
            // Before the line is up nothing writes to the port; were it to fail, the online
            // handler's message and trace line say the most.
            case Phase::StartUp:
            case Phase::PrinterOutput:
            case Phase::SerialPort:
            case Phase::Online:
                OnlineFailure(failure);
        }
    } catch (const LineFailure&) {
        HandleFailure(failure);
    }
}

// No hang-up sequence is sent; closing the port drops DTR, so a modem set to do so hangs up.
void AccessProgram::OnlineFailure(const LineFailure& failure) {
    std::string number = NumberText(static_cast<int>(failure.code));
    size_t waiting = Waiting();
    ClosePort();
    ShowMessage("Connection was lost unexpectedly; error #" + number);
    Delay(2);
    AddTrace("!!ERROR TRAP -- ERR=" + number + " ;LOC(2)=" + std::to_string(waiting) + " MODEM$=>>" + MODEM +
             "<<");
    OneMoment();
    SwitchTo(ProgramId::KRX0);
}

void AccessProgram::NoConnection() {
    ShowMessage("No connection could be established with the bureau");
    HangUpToMenu();
}

}  // namespace krx
