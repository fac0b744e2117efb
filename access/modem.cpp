// The modem: the check that it answers, dialling the bureau with retries, or waiting while the
// operator dials by hand.
#include "access/access_program.hpp"

namespace krx {

void AccessProgram::ModemCheck() {
    for (;;) {
        if (ModemAnswers()) return;
        if (MODEMFAILS > 2) {
            ShowMessage("Modem is not connected properly or is not on");
            ClosePort();
            ClosePrinterOutput();
            OneMoment();
            SwitchTo(ProgramId::KRX0);
        }
        ClosePort();
        MODEMFAILS += 1;
        OpenSerialPort();
    }
}

bool AccessProgram::ModemAnswers() {
    EnterPhase(Phase::ModemCheck);
    ShowProgress("Initializing Modem");
    try {
        for (int pass = 0;; ++pass) {
            CheckKeys();
            SEND("AT Z");
            Delay(3.5);
            SEND("AT S1?");
            Delay(3.5);
            SEND("AT H");
            Delay(3.5);
            MODEM.clear();
            while (Waiting() > 0) TakeWaiting(MODEM);
            // Any answer of three characters or more will do; what it says is not examined.
            if (MODEM.size() >= 3) return true;
            if (pass >= 3) return false;
        }
    } catch (const LineFailure& failure) {
        HandleFailure(failure);
        return false;
    }
}

void AccessProgram::Dial() {
    EnterPhase(Phase::Dialling);
    double dial_wait = 0.5;
    double attempts = Val(G.ATTEMPTS);
    for (int i = 1; i <= attempts; ++i) {
        CheckKeys();
        ShowProgress(i == 1 ? "Dialing Credit Bureau" : "Re-Dialing Credit Bureau");
        SEND("AT D" + G.DIALTYPE + " " + ANSWER[3]);
        Delay(dial_wait);
        dial_wait += 0.5;
        TARGET = "CONNECT";
        TIMELIMIT = 40;
        READCOM();
        StripControls(MODEM);
        if (MODEM.find("CONNECT") != std::string::npos) return;
        if (i < attempts) {
            SEND("AT H");
            Delay(3);
            TARGET = "";
            TIMELIMIT = 1;
            READCOM();  // the modem's answers, discarded
            Delay(3);
        }
    }
    NoConnection();
}

void AccessProgram::WaitForCarrier() {
    EnterPhase(Phase::Dialling);
    con.PrintAt(25, 1, std::string(80, ' '));
    ShowProgress("Waiting for carrier; press any key when ready");
    EndCallOnF9OrF10(key::FNumber(WaitKey()));
}

}  // namespace krx
