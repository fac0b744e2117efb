/*
 * Runs a serial line as a discrete-event simulation with two queues: timed actions, and characters
 * on their way to the program. Write turns bytes into timed deliveries to the modem; text for the
 * program enters through Send, which stamps characters with the arrival times that Waiting and
 * Take compare with now. Opening, closing, reading and writing first work off what is due, so
 * callers' times are expected to run forward.
 */
#include "sim/simulator.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/bureau.hpp"
#include "sim/modem.hpp"

namespace krx::sim {

// Members are built in declaration order, so the modem and bureau receive this object before the
// event and output queues exist; their constructors must not call At or Send.
Simulator::Simulator(Config config)
    : m_config(std::move(config)),
      m_modem(std::make_unique<Modem>(*this)),
      m_bureau(std::make_unique<Bureau>(*this)) {}

Simulator::~Simulator() = default;

bool Simulator::Carrier() const { return m_modem->carrier(); }

double Simulator::char_time() const {
    // 0 is a valid setting and makes characters instant. A negative one derives the time from the
    // speed at ten bits a character, about 8.3 ms at 1200 baud.
    if (m_config.char_time >= 0) return m_config.char_time;
    return 10.0 / static_cast<double>(std::max(1L, m_baud));
}

void Simulator::Open(double now, long baud) {
    RunUntil(now);
    m_open = true;
    m_baud = baud;
    ++m_openings;
    Event(now, "port opened at " + std::to_string(baud) + " baud (DTR up)");
    m_modem->DtrUp(now);
}

void Simulator::Close(double now) {
    RunUntil(now);
    // Cleared before the hang-up, so that Send drops whatever the modem says in answer to it.
    // Queued events stay and still run later.
    m_open = false;
    m_out.clear();
    Event(now, "port closed (DTR down)");
    m_modem->DtrDown(now);
}

void Simulator::Write(double now, std::string_view bytes) {
    RunUntil(now);
    if (bytes.empty()) return;
    std::vector<bool> secret = Secret(bytes);
    std::string recorded(bytes);
    for (size_t i = 0; i < recorded.size(); ++i)
        if (secret[i]) recorded[i] = '*';
    m_transcript.Add(now, Flow::ToModem, recorded);
    double ct = char_time();
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A character starts once the one before it is through: at 0.01 s each, two written at 5.0
        // arrive at 5.01 and 5.02, and a second write at 5.0 continues at 5.03.
        double t = std::max(now, m_in_free) + ct;
        m_in_free = t;
        char c = bytes[i];
        bool hidden = secret[i];
        At(t, [this, c, hidden](double when) { m_modem->Receive(when, c, hidden); });
    }
}

size_t Simulator::Waiting(double now) {
    RunUntil(now);
    size_t n = 0;
    for (const auto& [t, c] : m_out) {
        if (t > now) break;
        ++n;
    }
    return n;
}

std::string Simulator::Take(double now, size_t max) {
    RunUntil(now);
    std::string out;
    while (!m_out.empty() && m_out.front().first <= now && out.size() < max) {
        out += m_out.front().second;
        m_out.pop_front();
    }
    return out;
}

double Simulator::NextTime() const {
    double next = std::numeric_limits<double>::infinity();
    if (!m_events.empty()) next = m_events.top().time;
    if (!m_out.empty()) next = std::min(next, m_out.front().first);
    return next;
}

void Simulator::Inject(double at, std::string bytes) {
    At(at, [this, bytes = std::move(bytes)](double when) { Send(when, bytes); });
}

void Simulator::DropCarrierAt(double at) {
    At(at, [this](double when) { m_modem->CarrierLost(when); });
}

void Simulator::Send(double at, std::string_view text, bool secret) {
    if (!m_open || text.empty()) return;
    double ct = char_time();
    if (at > m_out_free) m_burst_count = 0;  // the line was idle: a new burst begins
    double first = -1;
    for (char c : text) {
        double t = std::max(at, m_out_free) + ct;
        // With burst_chars 3 and burst_pause 0.5, the fourth character comes 0.5 s later and
        // counts as the first of a new burst.
        if (m_config.burst_chars > 0 && ++m_burst_count > m_config.burst_chars) {
            t += m_config.burst_pause;
            m_burst_count = 1;
        }
        m_out_free = t;
        if (first < 0) first = t;
        char sent = m_config.parity_bit ? static_cast<char>(c | 0x80) : c;
        m_out.emplace_back(t, sent);
    }
    std::string recorded = secret ? std::string(text.size(), '*') : std::string(text);
    if (m_config.parity_bit)
        for (auto& c : recorded) c = static_cast<char>(c | 0x80);
    // The whole text is one chunk, stamped with its first character's arrival, which can be later
    // than the time of chunks added after it.
    m_transcript.Add(first, Flow::FromModem, std::move(recorded));
}

void Simulator::At(double at, std::function<void(double)> action) {
    // The sequence number keeps actions of equal time in the order they were added; the heap alone
    // would not.
    m_events.push({at, m_seq++, std::move(action)});
}

void Simulator::RunUntil(double now) {
    while (!m_events.empty() && m_events.top().time <= now) {
        // Copied and popped first, since the action may push events and so invalidate the top. It
        // gets its own due time rather than now, so a late call does not shift the timing.
        Timed next = m_events.top();
        m_events.pop();
        next.action(next.time);
    }
}

// The security code of a log-in text (between the member number's hyphen and the next comma) is
// kept out of the transcript unless a test asks for it. Any line but a modem command counts as a
// log-in text until the bureau has accepted one: after a lost line the program's next attempt
// reaches the modem, whose echo is masked the same way.
std::vector<bool> Simulator::Secret(std::string_view bytes) {
    // The masking state is kept between calls, so a code split over several writes is still
    // masked. 1234-XYZ,5 is recorded as 1234-***,5, while ATDT555-1212 stays as it is.
    std::vector<bool> secret(bytes.size(), false);
    bool login = m_bureau->state() != Bureau::State::LoggedIn && !m_config.record_secrets;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (!login || c == '\r' || c == 19) {
            m_mask = MaskState::LineStart;
            m_line_head.clear();
        } else if (m_mask == MaskState::LineStart) {
            if (c == '-') {
                bool command = m_line_head.size() == 2 && (m_line_head[0] | 0x20) == 'a' &&
                               (m_line_head[1] | 0x20) == 't';
                m_mask = command ? MaskState::Done : MaskState::Code;
            } else if (m_line_head.size() < 2) {
                m_line_head += c;
            }
        } else if (m_mask == MaskState::Code) {
            if (c == ',')
                m_mask = MaskState::Done;
            else
                secret[i] = true;
        }
    }
    return secret;
}

}  // namespace krx::sim
