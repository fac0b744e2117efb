#include "sim/simulator.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/bureau.hpp"
#include "sim/modem.hpp"

namespace krx::sim {

Simulator::Simulator(Config config)
    : m_config(std::move(config)), m_modem(std::make_unique<Modem>(*this)), m_bureau(std::make_unique<Bureau>(*this)) {}

Simulator::~Simulator() = default;

bool Simulator::Carrier() const { return m_modem->carrier(); }

double Simulator::char_time() const {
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
    m_open = false;
    m_out.clear();
    Event(now, "port closed (DTR down)");
    m_modem->DtrDown(now);
}

void Simulator::Write(double now, std::string_view bytes) {
    RunUntil(now);
    if (bytes.empty()) return;
    m_transcript.Add(now, Flow::ToModem, Masked(bytes));
    double ct = char_time();
    for (char c : bytes) {
        double t = std::max(now, m_in_free) + ct;
        m_in_free = t;
        At(t, [this, c](double when) { m_modem->Receive(when, c); });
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

void Simulator::Send(double at, std::string_view text) {
    if (!m_open || text.empty()) return;
    double ct = char_time();
    if (at > m_out_free) m_burst_count = 0;  // the line was idle: a new burst begins
    double first = -1;
    for (char c : text) {
        double t = std::max(at, m_out_free) + ct;
        if (m_config.burst_chars > 0 && ++m_burst_count > m_config.burst_chars) {
            t += m_config.burst_pause;
            m_burst_count = 1;
        }
        m_out_free = t;
        if (first < 0) first = t;
        char sent = m_config.parity_bit ? static_cast<char>(c | 0x80) : c;
        m_out.emplace_back(t, sent);
    }
    std::string recorded(text);
    if (m_config.parity_bit)
        for (auto& c : recorded) c = static_cast<char>(c | 0x80);
    m_transcript.Add(first, Flow::FromModem, std::move(recorded));
}

void Simulator::At(double at, std::function<void(double)> action) { m_events.push({at, m_seq++, std::move(action)}); }

void Simulator::RunUntil(double now) {
    while (!m_events.empty() && m_events.top().time <= now) {
        Timed next = m_events.top();
        m_events.pop();
        next.action(next.time);
    }
}

// The security code of a log-in text (between the member number's hyphen and the next comma) is
// kept out of the transcript unless a test asks for it.
std::string Simulator::Masked(std::string_view bytes) {
    std::string out(bytes);
    bool login = m_bureau->state() == Bureau::State::AwaitLogin && !m_config.record_secrets;
    for (auto& c : out) {
        if (!login || c == '\r' || c == 19) {
            m_mask = MaskState::LineStart;
            continue;
        }
        if (m_mask == MaskState::LineStart && c == '-') {
            m_mask = MaskState::Code;
        } else if (m_mask == MaskState::Code) {
            if (c == ',')
                m_mask = MaskState::Done;
            else
                c = '*';
        }
    }
    return out;
}

}  // namespace krx::sim
