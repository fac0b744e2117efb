// Opening the printer output and the serial port.
#include "access/access_program.hpp"

namespace krx {
namespace {
// Between two tries of a printer that is not ready. Keys are answered meanwhile.
constexpr double kPrinterRetryPause = 1.0;
}  // namespace

void AccessProgram::WaitAnsweringKeys(double seconds) {
    double deadline = sys.clock.Now() + seconds;
    for (;;) {
        CheckKeys();
        if (sys.clock.Now() >= deadline) return;
        sys.clock.WaitUntil(deadline, {&sys.keys});
    }
}

void AccessProgram::OpenPrinterOutput() {
    EnterPhase(Phase::PrinterOutput);
    for (;;) {
        m_printer.Close();
        if (G.PRINTER == "0") {
            m_printer.OpenScreen(con);
            return;
        }
        if (G.PRINTER.size() != 1 || G.PRINTER[0] < '1' || G.PRINTER[0] > '9') {
            ShowMessage("Invalid Printer port ID; check defaults");
            OneMoment();
            SwitchTo(ProgramId::KRX0);
        }
        ShowProgress("Initializing printer");
        // A line holding one blank tests that the printer takes data.
        if (m_printer.OpenPort(sys.printers, G.PRINTER[0] - '0') && m_printer.WriteLine(" ")) return;
        ShowMessage("Your printer is not ready; Please prepare it");
        m_printer.Close();
        WaitAnsweringKeys(kPrinterRetryPause);
    }
}

void AccessProgram::PrintLine(std::string_view text) {
    if (!m_printer.WriteLine(text))
        throw LineFailure{FailureCode::DeviceFault, "the printer output does not take data"};
}

void AccessProgram::OpenSerialPort() {
    EnterPhase(Phase::SerialPort);
    std::string device = "COM" + G.COMPORT + ":" + G.BAUD + ",E,7,1,CS,DS,CD";
    int attempt = 1;
    for (;;) {
        CheckKeys();
        ShowProgress("Opening Communications Port " + G.COMPORT + " at " + G.BAUD + " Baud");
        PORTOPEN = 0;
        OpenResult opened =
            sys.serial ? sys.serial->Open(device) : OpenResult{nullptr, SerialStatus::NoDevice, ""};
        if (opened.port) {
            m_port = std::move(opened.port);
            PORTOPEN = kYes;
            return;
        }
        ClosePort();
        Delay(1);
        ++attempt;
        // A refused gateway certificate is not tried again: it would be refused again.
        bool untrusted = opened.status == SerialStatus::Untrusted;
        if (attempt > 2 || opened.status == SerialStatus::NoDevice || untrusted) {
            if (!opened.detail.empty()) AddTrace("OPEN FAILS >>" + opened.detail + "<<");
            ShowMessage("Could not open " + G.COMPORT + ";Check configuration" +
                        (untrusted ? ": " + opened.detail : ""));
            HangUpToMenu();
        }
    }
}

}  // namespace krx
