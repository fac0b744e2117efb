// The signals that end the process (SIGTERM, SIGHUP, SIGINT, SIGQUIT) during a call. From the
// moment the port is open they no longer end the process at once: the process's ending records the
// signal and wakes the wait, and the call's next wait (any sleep of the clock, READCOM's among them,
// and a key wait) raises it as the call's outcome, CallOutcome::Ended. The end of the call then
// prints what came of a reply, records the end and closes the line and the printer output like any
// other ending, and lets the launcher end the process by the signal. A signal that comes while the
// call is already ending does not interrupt that ending: its waits are cut short, and the process
// ends by the signal once it has switched.
#pragma once
#include <functional>

#include "platform/base/clock.hpp"

namespace krx {

class CallSignals {
  public:
    // Raises a recorded ending before every wait of the clock from Defer until Hold.
    explicit CallSignals(Clock& clock);
    // The signals end the process at once again.
    ~CallSignals();
    CallSignals(const CallSignals&) = delete;
    CallSignals& operator=(const CallSignals&) = delete;

    // The call is on line: an ending signal waits for its next wait.
    void Defer();
    // The call's ending runs: an ending recorded from now on waits for the launcher.
    void Hold() { m_raising = false; }

  private:
    void BeforeWait();

    Clock& m_clock;
    std::function<void()> m_previous_before_wait;
    bool m_deferred = false;
    bool m_raising = false;
};

}  // namespace krx
