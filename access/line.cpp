#include "access/line.hpp"

#include <vector>

namespace krx {
namespace {

// The most characters one read takes, as much as the PC's serial input buffer held: a long burst
// comes in pieces, so MODEM stays bounded.
constexpr size_t kReadChunk = 256;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

bool Printable(char c) {
    auto code = static_cast<unsigned char>(c);
    return code >= 32 && code <= 126;
}

// Whether part occurs in the text once the characters outside 32..126 are left out of it (as
// StripControls leaves them out), without a copy: the text may hold a log-in text echoed back.
bool ContainsAmongPrintable(std::string_view text, std::string_view part) {
    for (size_t start = 0; start < text.size(); ++start) {
        if (!Printable(text[start])) continue;
        size_t at = start, matched = 0;
        while (matched < part.size()) {
            while (at < text.size() && !Printable(text[at])) ++at;
            if (at == text.size() || text[at] != part[matched]) break;
            ++at;
            ++matched;
        }
        if (matched == part.size()) return true;
    }
    return part.empty();
}

}  // namespace

LineFailure Line::PortFailure(SerialStatus status, const std::string& what) const {
    FailureCode code = status == SerialStatus::Timeout ? FailureCode::DeviceTimeout
                       : status == SerialStatus::Lost  ? FailureCode::DeviceIoError
                                                       : FailureCode::DeviceUnavailable;
    return {code, what, status, m_port ? m_port->LastError() : 0};
}

void Line::Attach(std::unique_ptr<SerialPort> port) {
    m_port = std::move(port);
    m_state.PORTOPEN = m_port ? kYes : 0;
}

void Line::Close() {
    m_port.reset();
    m_state.PORTOPEN = 0;
}

void Line::SEND(std::string_view text, LineEnd line_end, Mask mask) {
    if (!m_port) throw LineFailure{FailureCode::DeviceUnavailable, "the serial port is not open"};
    // One buffer of its final size, cleansed when it goes: the text may be a log-in text.
    SecretText bytes;
    bytes.Reserve(text.size() + 1);
    bytes.Append(text);
    if (line_end == LineEnd::Yes) bytes.Append('\r');
    SerialStatus status = m_port->Write(bytes.view());
    if (status == SerialStatus::Ok) m_trace.log().Sent(bytes.view(), mask.from, mask.length);
    bytes.Clear();
    if (status != SerialStatus::Ok) throw PortFailure(status, "writing to " + m_port->Name());

    std::string line = "SEND >>";
    if (text.empty()) {
        line += "{nil}<<";
    } else if (static_cast<unsigned char>(text[0]) > 27) {
        // Built with the masked characters as asterisks: no copy of them is made.
        line.reserve(line.size() + text.size() + 2);
        for (size_t i = 0; i < text.size(); ++i)
            line += i >= mask.from && i - mask.from < mask.length ? '*' : text[i];
        line += "<<";
    } else {
        line += "CONTROL CHARACTER; ASC=" + NumberText(static_cast<unsigned char>(text[0])) + "<<";
    }
    if (m_program.G.DEBUG) m_trace.ShowTraceLine(14, line, true);
    m_trace.AddTrace(line);
}

size_t Line::Waiting() { return m_port ? m_port->Waiting() : 0; }

void Line::TakeWaiting(std::string& text, size_t max) {
    if (!m_port) throw LineFailure{FailureCode::DeviceUnavailable, "the serial port is not open"};
    size_t before = text.size();
    SerialStatus status = m_port->Read(text, max);
    if (text.size() > before) m_trace.log().Received(std::string_view(text).substr(before));
    if (status != SerialStatus::Ok) throw PortFailure(status, "reading from " + m_port->Name());
}

Reading Line::READCOM(const std::string& TARGET, float TIMELIMIT) {
    Platform& sys = m_program.sys;
    CtrlNames& CTRLNAME = m_state.CTRLNAME;
    std::string& MODEM = m_state.MODEM;
    // Cleansed and sized for a whole read: it may hold, or come to hold, a log-in text echoed back.
    SecretText::Erase(MODEM);
    MODEM.reserve(kModemBound + kReadChunk + 1);
    // The trace lines are put together only where they go somewhere: a reply shown in terminal
    // mode calls READCOM for every few hundred characters, long after the trace is full.
    bool traced = m_trace.Tracing() || m_program.G.DEBUG;
    if (traced) {
        std::string target = TARGET;
        ShowControls(target, CTRLNAME);
        std::string seeking = "READCOM SEEKING >>" + target + "<<";
        m_trace.AddTrace(seeking);
        if (m_program.G.DEBUG) {
            for (int r = 15; r <= 20; ++r) m_program.con.PrintAt(r, 1, std::string(80, ' '));
            m_trace.ShowTraceLine(15, seeking, true);
        }
    }

    Clock& clock = sys.clock;
    double deadline = clock.Now() + TIMELIMIT;
    Reading reading;
    bool waiting = true;
    while (waiting) {
        if (clock.Now() >= deadline) waiting = false;
        // Nothing waiting: sleep on the port and, while READCOM answers keys, the keyboard.
        while (waiting && Waiting() == 0) {
            if (clock.Now() >= deadline) {
                waiting = false;
                break;
            }
            if (m_state.POLLKEYS)
                m_watcher.CheckKeys();
            else if (m_listener)
                m_listener->KeysWaiting();
            if (Waiting() > 0) break;
            std::vector<EventSource*> wake{m_port.get()};
            if (m_state.POLLKEYS || m_listener) wake.push_back(&sys.keys);
            clock.WaitUntil(deadline, wake);
            // A device that went away wakes the wait with nothing to read: the read reports it.
            if (m_port && m_port->Ready() && Waiting() == 0) TakeWaiting(MODEM, 0);
        }
        while (waiting && Waiting() > 0) {
            size_t before = MODEM.size();
            TakeWaiting(MODEM, kReadChunk);
            if (m_listener) m_listener->Arrived(std::string_view(MODEM).substr(before));
            if (MODEM.size() > kModemBound) waiting = false;
        }
        if (!TARGET.empty()) {
            // A printable target is looked for among the printable characters only, and so a NO
            // CARRIER, whose line end is no printable character, is noticed only while READCOM waits
            // for a control character (the end of a reply).
            bool printable_target = static_cast<unsigned char>(TARGET[0]) > 27;
            bool seen = printable_target ? ContainsAmongPrintable(MODEM, TARGET) : Contains(MODEM, TARGET);
            bool lost = !printable_target && Contains(MODEM, "NO CARRIER\r");
            if (seen) {
                deadline = clock.Now() - 1;  // seen: the next test ends the wait, nothing more is taken
            } else if (lost && m_state.ONLINE) {
                CTRLNAME[13] = "{C/R}";
                std::string shown = MODEM;
                m_trace.MaskSecret(shown);
                ShowControls(shown, CTRLNAME);
                m_trace.AddTrace("READCOM FAILS >>" + shown + "<<");
                CTRLNAME[13] = "\r";
                throw CallEnded(CallOutcome(CallOutcome::Kind::CarrierLost));
            }
        }
    }

    CTRLNAME[13] = "{C/R}";
    std::string returns;
    if (traced) {
        std::string shown = MODEM;
        m_trace.MaskSecret(shown);
        ShowControls(shown, CTRLNAME);
        returns = "READCOM RETURNS >>" + shown + "<<";
    }
    bool found = TARGET.empty() ? !MODEM.empty() : Contains(MODEM, TARGET);
    if (found) {
        returns += "(TARGET FOUND)";
        reading.end = ReadEnd::TargetFound;
    } else {
        reading.end = MODEM.size() > kModemBound ? ReadEnd::Bound : ReadEnd::TimeLimit;
        reading.MOREDATA = Waiting() > 0;
    }
    if (traced) m_trace.AddTrace(returns);
    if (m_program.G.DEBUG) {
        m_trace.ShowTraceLine(16, returns, false);
        m_program.Delay(1);
    }
    CTRLNAME[13] = "\r";
    reading.MODEM = MODEM;
    return reading;
}

}  // namespace krx
