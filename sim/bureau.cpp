/*
 * Plays the bureau's side of a call as a state machine fed one character at a time. Carriage
 * returns wake it, a log-in line ending in CTRL-S is checked, and after that each CTRL-S closes a
 * request that Reply answers. Nothing is sent directly: answers are scheduled on the simulator and
 * handed to the modem after the configured delay. The session number, raised at both connect and
 * disconnect, lets a scheduled answer notice that its call is over.
 */
#include "sim/bureau.hpp"

#include "sim/modem.hpp"
#include "sim/reports.hpp"
#include "sim/simulator.hpp"

namespace krx::sim {
namespace {

constexpr char kCtrlD = 4, kCtrlS = 19;
constexpr size_t kMaxRequest = 64 * 1024;

}  // namespace

// The tallies of log-ins, the forced rejections and the list of requests are not reset, so they
// run on over several calls.
void Bureau::Connected(double) {
    ++m_session;
    m_state = State::AwaitWake;
    m_wakeups = 0;
    m_line.Clear();
    m_request.clear();
}

void Bureau::Disconnected(double) {
    ++m_session;
    m_state = State::Idle;
    m_line.Clear();
}

void Bureau::Answer(double t, const std::string& text) {
    long session = m_session;
    // Text and session number are copied into the callback, which runs later; if the number has
    // moved on by then, the answer is dropped.
    m_sim.At(t + m_sim.config().bureau_delay, [this, session, text](double when) {
        if (session == m_session) m_sim.modem().FromBureau(when, text);
    });
}

void Bureau::Receive(double t, char c) {
    if (c == kCtrlD) {
        m_sim.Event(t, "bureau ends the call (CTRL-D)");
        // Done at once, so that answers still waiting are dropped, while the modem learns of the
        // lost carrier 0.2 s later.
        Disconnected(t);
        m_sim.At(t + 0.2, [this](double when) { m_sim.modem().CarrierLost(when); });
        return;
    }
    const Config& cfg = m_sim.config();
    switch (m_state) {
        case State::Idle:
            break;
        case State::AwaitWake:
            if (c != '\r') break;
            ++m_wakeups;
            // With ignore_wakeups at 2 the third carriage return gets the prompt; a negative value
            // means the bureau never wakes.
            if (cfg.ignore_wakeups < 0 || m_wakeups <= cfg.ignore_wakeups) break;
            m_state = State::AwaitLogin;
            Answer(t, cfg.signon_prompt);
            break;
        case State::AwaitLogin:
            if (c == kCtrlS) {
                CheckLogin(t);
            } else if (c == '\r') {
                // A carriage return after some text neither ends nor clears the log-in line;
                // CTRL-S does the checking.
                if (m_line.empty()) Answer(t, cfg.retry_prompt);
            } else if (c != '\n' && m_line.size() < 200) {
                m_line.Append(c);
            }
            break;
        case State::LoggedIn:
            if (c == kCtrlS) {
                std::string request;
                // Swapping empties the buffer, so the next request starts clean.
                request.swap(m_request);
                while (!request.empty() && (request[0] == '\r' || request[0] == '\n')) request.erase(0, 1);
                m_requests.push_back(request);
                Reply(t, request);
            } else if (m_request.size() < kMaxRequest) {
                // Characters past 64 KiB are dropped without notice, and CTRL-S still ends the
                // request.
                m_request += c;
            }
            break;
    }
}

void Bureau::CheckLogin(double t) {
    const Config& cfg = m_sim.config();
    SecretText taken = std::move(m_line);
    std::string_view line = taken.view();
    size_t dash = line.find('-');
    // A separator not found is passed on as npos, so one test of comma2 covers all three. In
    // "AB1-XYZ,JD,C." they stand at 3, 7 and 10, which gives member AB1 and code XYZ.
    size_t comma1 = dash == std::string::npos ? dash : line.find(',', dash + 1);
    size_t comma2 = comma1 == std::string::npos ? comma1 : line.find(',', comma1 + 1);
    bool shaped = comma2 != std::string::npos && line.size() > comma2 + 1 && line.back() == '.';
    bool ok = false;
    if (shaped) {
        std::string_view member = line.substr(0, dash);
        std::string_view code = line.substr(dash + 1, comma1 - dash - 1);
        // An empty member setting accepts any member; an empty code setting accepts any code that
        // is not empty.
        ok = (cfg.member.empty() || member == cfg.member) &&
             (cfg.security_code.empty() ? !code.empty() : code == cfg.security_code);
    }
    // Forced rejections are spent on log-ins that would have passed, so a wrong one does not use
    // them up.
    if (ok && m_forced_rejects < cfg.reject_logins) {
        ++m_forced_rejects;
        ok = false;
    }
    if (ok) {
        ++m_accepted;
        m_state = State::LoggedIn;
        m_sim.Event(t, "log-in accepted");
        Answer(t, cfg.accept_text);
    } else {
        ++m_rejected;
        m_sim.Event(t, "log-in rejected");
        // The state stays at AwaitLogin, so the caller can try again in the same call.
        Answer(t, cfg.reject_text + cfg.retry_prompt);
    }
}

void Bureau::Reply(double t, const std::string& request) {
    // Taken by non-const reference because the fault settings are used up here.
    Config& cfg = m_sim.config();
    std::string text = cfg.reply ? cfg.reply(request) : BureauReply(request, cfg);
    int drop = cfg.drop_in_reply;
    // With drop_after_replies at 2, two replies go whole and the third is cut.
    if (drop >= 0 && cfg.drop_after_replies > 0) {
        --cfg.drop_after_replies;  // this one goes whole; the fault waits for a later one
        drop = -1;
    }
    // A cut at or past the end of the text does not apply: the reply goes whole and the fault
    // stays set for a longer one.
    if (drop >= 0 && static_cast<size_t>(drop) < text.size()) {
        cfg.drop_in_reply = -1;  // the fault hits one reply
        text.resize(static_cast<size_t>(drop));
        long session = m_session;
        m_sim.At(t + cfg.bureau_delay, [this, session, text](double when) {
            if (session != m_session) return;
            m_sim.modem().FromBureau(when, text);
            // The carrier is lost once the modem's output is free, so the cut text comes out
            // first.
            m_sim.At(m_sim.OutputFreeAt(), [this](double end) { m_sim.modem().CarrierLost(end); });
        });
        return;
    }
    Answer(t, text);
}

}  // namespace krx::sim
