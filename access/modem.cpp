#include "access/modem.hpp"

#include <string>

#include "access/call_keys.hpp"
#include "platform/base/fit_text.hpp"

namespace krx {

std::optional<CallOutcome> Modem::OpenSerialPort() {
    m_state.phase = Phase::SerialPort;
    const Defaults& defaults = m_state.defaults;
    std::string device = "COM" + defaults.port + ":" + defaults.baud + ",E,7,1,CS,DS,CD";
    int attempt = 1;
    for (;;) {
        m_watcher.CheckKeys();
        m_trace.ShowProgress("Opening Communications Port " + defaults.port + " at " + defaults.baud +
                             " Baud");
        m_program.con.Present();  // opening a network port takes a while: the progress shows meanwhile
        SerialPorts* serial = m_program.sys.serial;
        OpenResult opened = serial ? serial->Open(device)
                                   : OpenResult{nullptr, SerialStatus::NoDevice, "no serial ports", 0, {}};
        if (opened.port) {
            m_line.Attach(std::move(opened.port));
            return std::nullopt;
        }
        m_line.Close();
        m_program.Delay(1);
        ++attempt;
        // A refused gateway certificate is not tried again: it would be refused again.
        bool untrusted = opened.status == SerialStatus::Untrusted;
        if (attempt > 2 || opened.status == SerialStatus::NoDevice || untrusted) {
            std::string why = OpenFailureText(opened);
            m_trace.AddTrace("OPEN FAILS >>" + why + "<<");
            ShowOpenFailure(opened);
            return CallOutcome::PortNotOpened(defaults.port, untrusted ? opened.detail : "", why);
        }
    }
}

// The device and the system's reason, on the row below the progress line, where they stay until the
// screen is cleared: the operator reads them with the message on the status line. A text too long
// for one row has the device on one and the reason on the next.
void Modem::ShowOpenFailure(const OpenResult& opened) {
    int row = m_state.PROGRESSROW + 1;
    std::string whole = OpenFailureText(opened);
    if (whole.size() <= kRowWidth) return m_trace.ShowCentred(row, whole);
    m_trace.ShowCentred(row, ShortenMiddle(opened.device + ":", kRowWidth));
    m_trace.ShowCentred(row + 1, opened.detail);
}

std::optional<CallOutcome> Modem::ModemCheck() {
    for (;;) {
        if (ModemAnswers()) return std::nullopt;
        if (m_state.MODEMFAILS > 2) return CallOutcome(CallOutcome::Kind::ModemSilent);
        m_line.Close();
        m_state.MODEMFAILS += 1;
        if (std::optional<CallOutcome> failed = OpenSerialPort()) return failed;
    }
}

bool Modem::ModemAnswers() {
    m_state.phase = Phase::ModemCheck;
    m_trace.ShowProgress("Initializing Modem");
    std::string& MODEM = m_state.MODEM;
    try {
        for (int pass = 0;; ++pass) {
            m_watcher.CheckKeys();
            m_line.SEND("AT Z");
            m_program.Delay(3.5);
            m_line.SEND("AT S1?");
            m_program.Delay(3.5);
            m_line.SEND("AT H");
            m_program.Delay(3.5);
            MODEM.clear();
            while (m_line.Waiting() > 0) m_line.TakeWaiting(MODEM);
            // Any answer of three characters or more will do; what it says is not examined.
            if (MODEM.size() >= 3) return true;
            if (pass >= 3) return false;
        }
    } catch (const LineFailure& failure) {
        // The handler of the modem check closes the port and lets the check go on.
        if (std::optional<CallOutcome> ending = m_failures.Answer(failure)) throw CallEnded(*ending);
        return false;
    }
}

std::optional<CallOutcome> Modem::Dial() {
    m_state.phase = Phase::Dialling;
    double dial_wait = 0.5;
    int attempts = m_state.defaults.attempts;
    for (int i = 1; i <= attempts; ++i) {
        m_watcher.CheckKeys();
        m_trace.ShowProgress(i == 1 ? "Dialing Credit Bureau" : "Re-Dialing Credit Bureau");
        m_line.SEND("AT D" + m_state.defaults.dial_type + " " + m_state.ANSWER[3]);
        m_program.Delay(dial_wait);
        dial_wait += 0.5;
        Reading answer = m_line.READCOM("CONNECT", 40);
        StripControls(answer.MODEM);
        if (answer.MODEM.find("CONNECT") != std::string::npos) return std::nullopt;
        if (i < attempts) {
            m_line.SEND("AT H");
            m_program.Delay(3);
            m_line.READCOM("", 1);  // the modem's answers, discarded
            m_program.Delay(3);
        }
    }
    return CallOutcome(CallOutcome::Kind::NoConnection);
}

std::optional<CallOutcome> Modem::WaitForCarrier() {
    m_state.phase = Phase::Dialling;
    m_program.con.PrintAt(25, 1, std::string(80, ' '));
    m_trace.ShowProgress("Waiting for carrier; press any key when ready");
    return EndingKey(key::FNumber(m_program.WaitKey()));
}

}  // namespace krx
