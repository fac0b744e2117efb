/*
 * Plays the modem end of the line as a state machine. Characters enter through Receive: in the two
 * command modes they build a line that Execute runs at the carriage return, and on line they go to
 * the bureau while Escape watches for the escape sequence. Replies leave through the simulator's
 * Send, stamped with a time, and delayed steps are queued with its At. Such a timer remembers the
 * m_generation it was set under and does nothing if a hang-up, an abort or a new dial has changed
 * it since.
 */
#include "sim/modem.hpp"

#include <cctype>

#include "sim/bureau.hpp"
#include "sim/simulator.hpp"

namespace krx::sim {
namespace {

// Reads a number at pos (advancing it); fallback when there is no digit.
int NumberAt(const std::string& s, size_t& pos, int fallback) {
    if (pos >= s.size() || !std::isdigit(static_cast<unsigned char>(s[pos]))) return fallback;
    int v = 0;
    // Stops once v reaches 100000, so it cannot overflow: 1234567 gives 123456 and leaves pos on
    // the 7, which Execute then answers with ERROR.
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])) && v < 100000)
        v = v * 10 + (s[pos++] - '0');
    return v;
}

const char* ResultText(DialResult r) {
    switch (r) {
        case DialResult::Connect:
            return "CONNECT";
        case DialResult::Busy:
            return "BUSY";
        case DialResult::NoCarrier:
            return "NO CARRIER";
        case DialResult::NoAnswer:
            return "NO ANSWER";
        case DialResult::NoDialtone:
            return "NO DIALTONE";
    }
    return "ERROR";
}

}  // namespace

Modem::Modem(Simulator& sim) : m_sim(sim) { Reset(); }

// Runs from the constructor too, so the simulator's config must be usable before the modem is
// built.
void Modem::Reset() {
    m_echo = !m_sim.config().silent;
    m_quiet = m_sim.config().silent;
}

void Modem::Result(double t, const std::string& code) {
    if (!m_quiet) m_sim.Send(t + m_sim.config().answer_delay, "\r\n" + code + "\r\n");
}

void Modem::Receive(double t, char c, bool secret) {
    switch (m_mode) {
        case Mode::Dialling:
            // Any character while dialling aborts the call.
            ++m_generation;
            // The aborting character is used up here: it is neither echoed nor added to the next
            // command line. A line feed sent after the dial command's carriage return counts as
            // one.
            m_mode = Mode::Command;
            Result(t, "NO CARRIER");
            break;
        case Mode::Online:
            // Escape must run before m_last_rx is updated below, since it measures the silence
            // before this character. The plus signs still reach the bureau as data.
            Escape(t, c);
            m_sim.bureau().Receive(t, c);
            break;
        case Mode::Command:
        case Mode::OnlineCommand:
            if (m_echo) m_sim.Send(t, std::string(1, c), secret);
            if (c == '\r') {
                std::string line;
                // Empties m_line before the command runs, so the next command starts afresh
                // whatever Execute does.
                line.swap(m_line);
                Execute(t, line);
            } else if (c == '\b' || c == 127) {
                // Past 120 characters, input is still echoed but no longer stored.
                if (!m_line.empty()) m_line.pop_back();
            } else if (c != '\n' && m_line.size() < 120) {
                m_line += c;
            }
            break;
    }
    m_last_rx = t;
}

// "+++": each "+" within the guard time of the one before, the first after a guard time of silence;
// the modem answers OK once a further guard time passes without a character.
void Modem::Escape(double t, char c) {
    double guard = m_sim.config().guard_time;
    if (c != '+') {
        m_plus = 0;
        return;
    }
    // With a guard time of 1 s and silence since 3.9, pluses at 5.0, 5.2 and 5.4 count 1, 2, 3;
    // the timer fires at 6.4 and OK goes out at 6.5 with the default answer delay.
    if (m_plus > 0 && t - m_plus_time <= guard)
        ++m_plus;
    else
        m_plus = t - m_last_rx >= guard ? 1 : 0;
    m_plus_time = t;
    if (m_plus == 3) {
        m_plus = 0;
        long gen = m_generation;
        m_sim.At(t + guard, [this, gen, t](double when) {
            // m_last_rx still equals t only if nothing arrived after the third plus, so a fourth
            // character cancels the escape.
            if (gen != m_generation || m_mode != Mode::Online || m_last_rx != t) return;
            m_mode = Mode::OnlineCommand;
            Result(when, "OK");
        });
    }
}

void Modem::Execute(double t, const std::string& raw) {
    std::string line;
    for (char c : raw)
        if (c != ' ') line += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Anything before the first AT is skipped. "at dt 5551234" becomes "ATDT5551234", and Dial
    // receives "T5551234".
    size_t at = line.find("AT");
    if (at == std::string::npos) return;  // not a command: ignored, as a real modem does
    std::string cmd = line.substr(at + 2);
    std::string answers;
    for (size_t i = 0; i < cmd.size();) {
        char c = cmd[i++];
        switch (c) {
            case 'Z':
                NumberAt(cmd, i, 0);
                // Carries on with the rest of the line after hanging up, so settings that follow Z
                // apply on top of the reset ones.
                Hangup(t);
                Reset();
                break;
            case 'E':
                m_echo = NumberAt(cmd, i, 0) != 0 && !m_sim.config().silent;
                break;
            case 'Q':
                m_quiet = NumberAt(cmd, i, 0) != 0 || m_sim.config().silent;
                break;
            case 'I':
                NumberAt(cmd, i, 0);
                answers += "\r\nKRX-BUREAU SIMULATED MODEM\r\n";
                break;
            case 'V':
            case 'X':
            case 'L':
            case 'M':
                NumberAt(cmd, i, 0);
                break;
            case '&':
                if (i < cmd.size()) ++i;
                NumberAt(cmd, i, 0);
                break;
            case 'H':
                NumberAt(cmd, i, 0);
                Hangup(t);
                break;
            case 'O':
                NumberAt(cmd, i, 0);
                if (m_carrier) {
                    // The carrier stayed up during command mode, so going back on line needs no
                    // new dial and the bureau is not told of a connection.
                    m_mode = Mode::Online;
                    Result(t, m_sim.config().connect_text);
                } else {
                    Result(t, "NO CARRIER");
                }
                return;
            case 'S': {
                int reg = NumberAt(cmd, i, -1);
                if (reg < 0 || i >= cmd.size()) {
                    Result(t, "ERROR");
                    return;
                }
                if (cmd[i] == '?') {
                    ++i;
                    answers += "\r\n" + (reg == 1 ? m_sim.config().s1_value : std::string("000")) + "\r\n";
                } else if (cmd[i] == '=') {
                    ++i;
                    // The value is read past but not stored; a later query still gives the
                    // configured S1 text or 000.
                    NumberAt(cmd, i, 0);
                } else {
                    Result(t, "ERROR");
                    return;
                }
                break;
            }
            case 'D':
                if (m_carrier) {
                    Result(t, "ERROR");
                    return;
                }
                Dial(t, cmd.substr(i));
                return;
            default:
                // Commands earlier in the line keep their effect, but answers collected so far are
                // dropped: "ATE0B" turns echo off and then reports ERROR.
                Result(t, "ERROR");
                return;
        }
    }
    if (!m_quiet && !answers.empty()) m_sim.Send(t + m_sim.config().answer_delay, answers);
    Result(t, "OK");
}

void Modem::Dial(double t, const std::string& number) {
    const Config& cfg = m_sim.config();
    DialResult outcome =
        m_dials < static_cast<int>(cfg.dial_results.size()) ? cfg.dial_results[m_dials] : DialResult::Connect;
    ++m_dials;
    m_mode = Mode::Dialling;
    m_sim.Event(t, "dialling " + number + " (" + ResultText(outcome) + ")");
    double delay = outcome == DialResult::Connect || outcome == DialResult::NoCarrier ? cfg.connect_delay
                   : outcome == DialResult::Busy                                      ? cfg.busy_delay
                   : outcome == DialResult::NoAnswer                                  ? cfg.no_answer_delay
                                                                                      : 2.0;
    long gen = ++m_generation;
    m_sim.At(t + delay, [this, gen, outcome](double when) {
        if (gen != m_generation || m_mode != Mode::Dialling) return;
        if (outcome == DialResult::Connect) {
            Connect(when);
        } else {
            m_mode = Mode::Command;
            // Result adds answer_delay again, so it is taken off here to make the text go out
            // exactly at the end of the dial delay.
            Result(when - m_sim.config().answer_delay, ResultText(outcome));
        }
    });
}

void Modem::Connect(double t) {
    m_mode = Mode::Online;
    m_carrier = true;
    m_sim.Event(t, "carrier up");
    if (!m_quiet) m_sim.Send(t, "\r\n" + m_sim.config().connect_text + "\r\n");
    m_sim.bureau().Connected(t);
}

void Modem::Hangup(double t) {
    ++m_generation;
    m_mode = Mode::Command;
    // The bureau hears of a disconnection once per carrier, though the generation above changes
    // even without one, which cancels a dial still in progress.
    if (!m_carrier) return;
    m_carrier = false;
    m_sim.Event(t, "carrier down");
    m_sim.bureau().Disconnected(t);
}

void Modem::DtrUp(double t) {
    if (m_sim.config().online_at_open) Connect(t);
}

void Modem::DtrDown(double t) {
    Hangup(t);
    // A half-typed command must not run into the first one typed after the port is reopened.
    m_line.clear();
    m_plus = 0;
}

void Modem::CarrierLost(double t) {
    if (!m_carrier) return;
    Hangup(t);
    Result(t - m_sim.config().answer_delay, "NO CARRIER");
}

void Modem::FromBureau(double t, const std::string& data) {
    // In on-line command mode the bureau's data is dropped, not held back until the modem returns
    // on line.
    if (m_mode == Mode::Online) m_sim.Send(t, data);
}

}  // namespace krx::sim
