// The keys that end a call at any time, and the hang-up that ends every call.
#include "access/access_program.hpp"

namespace krx {

void AccessProgram::CheckKeys() {
    std::string k = sys.keys.Inkey();
    if (k.empty()) return;
    if (k.size() == 1) {
        ShowMessage("A key was pressed; if you wish to exit, press F9 or F10");
        return;
    }
    EndCallOnF9OrF10(key::FNumber(k));
    ShowMessage("Only F9 and F10 are valid here");
}

void AccessProgram::HangUpToMenu() {
    HangUp();
    OneMoment();
    SwitchTo(ProgramId::KRX0);
}

void AccessProgram::EndCallOnF9OrF10(int f) {
    if (f == 10) HangUpToMenu();
    if (f == 9) {
        HangUp();
        EndSystem();
    }
}

void AccessProgram::HangUp() {
    ShowProgress("Terminating Connection");
    if (PORTOPEN) {
        try {
            if (G.ACCESS == "DECODE") SEND("ARDT-END.\x13");
            SEND("\x04");
            Delay(1.4);
            for (int i = 0; i < 4; ++i) {
                SEND("+", LineEnd::No);
                Delay(1.4);
            }
            Delay(1.6);
            SEND("AT H");
            Delay(2);
            SEND("AT H0");
            sys.keys.Flush();
        } catch (const LineFailure& failure) {
            ClosePort();
            ClosePrinterOutput();
            // The call is ending anyway: a handler that would only resume the step in force (the
            // modem check) has nothing to resume, so the caller's switch goes ahead.
            if (m_phase == Phase::ModemCheck) return;
            throw;
        }
    }
    ClosePort();
    ClosePrinterOutput();
}

}  // namespace krx
