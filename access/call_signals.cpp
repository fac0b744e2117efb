#include "access/call_signals.hpp"

#include "access/call_outcome.hpp"
#include "platform/base/process_ending.hpp"

namespace krx {

CallSignals::CallSignals(Clock& clock) : m_clock(clock) {
    m_previous_before_wait = m_clock.before_wait;
    m_clock.before_wait = [this] { BeforeWait(); };
}

CallSignals::~CallSignals() {
    m_clock.before_wait = m_previous_before_wait;
    if (m_deferred) DeferEnding(false);
}

void CallSignals::Defer() {
    DeferEnding(true, true);
    m_deferred = true;
    m_raising = true;
}

// What the waits before it do comes first: the screen is drawn and what is printed goes out.
void CallSignals::BeforeWait() {
    if (m_previous_before_wait) m_previous_before_wait();
    if (!m_raising) return;
    if (int signal = PendingEnding()) throw CallEnded(CallOutcome::Ended(signal));
}

}  // namespace krx
