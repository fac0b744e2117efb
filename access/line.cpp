// SEND and READCOM: everything the program says on the line and everything it hears, each traced.
#include "access/access_program.hpp"

namespace krx {
namespace {

// The most characters one read takes, as much as the PC's serial input buffer held: a long burst
// comes in pieces, so MODEM stays bounded.
constexpr size_t kReadChunk = 256;

LineFailure PortFailure(SerialStatus status, const std::string& what) {
    FailureCode code = status == SerialStatus::Timeout ? FailureCode::DeviceTimeout
                       : status == SerialStatus::Lost  ? FailureCode::DeviceIoError
                                                       : FailureCode::DeviceUnavailable;
    return {code, what + ": " + SerialStatusText(status)};
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

void AccessProgram::ShowTraceLine(int row, const std::string& text, bool line_end) {
    std::string line = text;
    MaskSecret(line);
    con.PrintAt(row, 1, std::string(80, ' '));
    con.Locate(row, 1);
    if (line_end)
        con.PrintLine(line);
    else
        con.Print(line);
}

void AccessProgram::SEND(std::string_view text, LineEnd line_end, Mask mask) {
    if (!m_port) throw LineFailure{FailureCode::DeviceUnavailable, "the serial port is not open"};
    std::string bytes(text);
    if (line_end == LineEnd::Yes) bytes += '\r';
    SerialStatus status = m_port->Write(bytes);
    Wipe(bytes);
    if (status != SerialStatus::Ok) throw PortFailure(status, "writing to " + m_port->Name());

    std::string line = "SEND >>";
    if (text.empty()) {
        line += "{nil}<<";
    } else if (static_cast<unsigned char>(text[0]) > 27) {
        std::string shown(text);
        for (size_t i = mask.from; i < mask.from + mask.length && i < shown.size(); ++i) shown[i] = '*';
        line += shown + "<<";
        Wipe(shown);
    } else {
        line += "CONTROL CHARACTER; ASC=" + NumberText(static_cast<unsigned char>(text[0])) + "<<";
    }
    if (G.DEBUG) ShowTraceLine(14, line, true);
    AddTrace(line);
}

size_t AccessProgram::Waiting() { return m_port ? m_port->Waiting() : 0; }

void AccessProgram::TakeWaiting(std::string& text, size_t max) {
    if (!m_port) throw LineFailure{FailureCode::DeviceUnavailable, "the serial port is not open"};
    SerialStatus status = m_port->Read(text, max);
    if (status != SerialStatus::Ok) throw PortFailure(status, "reading from " + m_port->Name());
}

void AccessProgram::READCOM() {
    MODEM.clear();
    std::string target = TARGET;
    ShowControls(target);
    std::string seeking = "READCOM SEEKING >>" + target + "<<";
    AddTrace(seeking);
    if (G.DEBUG) {
        for (int r = 15; r <= 20; ++r) con.PrintAt(r, 1, std::string(80, ' '));
        ShowTraceLine(15, seeking, true);
    }

    Clock& clock = sys.clock;
    double deadline = clock.Now() + TIMELIMIT;
    MOREDATA = 0;
    bool waiting = true;
    while (waiting) {
        if (clock.Now() >= deadline) waiting = false;
        // Nothing waiting: sleep on the port and, while READCOM answers keys, the keyboard.
        while (waiting && Waiting() == 0) {
            if (clock.Now() >= deadline) {
                waiting = false;
                break;
            }
            if (POLLKEYS) CheckKeys();
            if (Waiting() > 0) break;
            std::vector<EventSource*> wake{m_port.get()};
            if (POLLKEYS) wake.push_back(&sys.keys);
            clock.WaitUntil(deadline, wake);
            // A device that went away wakes the wait with nothing to read: the read reports it.
            if (m_port && m_port->Ready() && Waiting() == 0) TakeWaiting(MODEM, 0);
        }
        while (waiting && Waiting() > 0) {
            TakeWaiting(MODEM, kReadChunk);
            if (MODEM.size() > kModemBound) waiting = false;
        }
        if (!TARGET.empty()) {
            std::string copy = MODEM;
            if (static_cast<unsigned char>(TARGET[0]) > 27) StripControls(copy);
            if (Contains(copy, TARGET)) {
                deadline = clock.Now() - 1;  // seen: the next test ends the wait, nothing more is taken
            } else if (Contains(copy, "NO CARRIER\r") && ONLINE) {
                CTRLNAME[13] = "{C/R}";
                std::string shown = MODEM;
                ShowControls(shown);
                AddTrace("READCOM FAILS >>" + shown + "<<");
                CTRLNAME[13] = "\r";
                ShowMessage("Connection has been lost");
                HangUpToMenu();
            }
        }
    }

    CTRLNAME[13] = "{C/R}";
    std::string shown = MODEM;
    ShowControls(shown);
    std::string returns = "READCOM RETURNS >>" + shown + "<<";
    bool found = TARGET.empty() ? !MODEM.empty() : Contains(MODEM, TARGET);
    if (found)
        returns += "(TARGET FOUND)";
    else if (Waiting() > 0)
        MOREDATA = kYes;
    AddTrace(returns);
    if (G.DEBUG) {
        ShowTraceLine(16, returns, false);
        Delay(1);
    }
    CTRLNAME[13] = "\r";
}

}  // namespace krx
