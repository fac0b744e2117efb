// The simulated credit bureau behind the modem: woken by carriage returns it shows its sign-on
// prompt (PLEASE SIGN-ON, then PLEASE RETRY for every further empty line), checks the log-in text
// member-code,initials,type. at the end-of-request mark CTRL-S, answers PROCEED or a rejection, then
// answers each request (text up to CTRL-S) with its report (sim/reports.hpp), ended by CTRL-Q.
// CTRL-D ends the call: the bureau hangs up and the modem reports NO CARRIER.
#pragma once
#include <string>
#include <vector>

#include "platform/base/secret_text.hpp"

namespace krx::sim {

class Simulator;

class Bureau {
  public:
    enum class State { Idle, AwaitWake, AwaitLogin, LoggedIn };

    explicit Bureau(Simulator& sim) : m_sim(sim) {}

    void Connected(double t);
    void Disconnected(double t);
    // A character from the program, arriving at time t (only while the line is up).
    void Receive(double t, char c);

    State state() const { return m_state; }
    int logins_accepted() const { return m_accepted; }
    int logins_rejected() const { return m_rejected; }
    // The requests received after the log-in, each without its CTRL-S.
    const std::vector<std::string>& requests() const { return m_requests; }

  private:
    void Answer(double t, const std::string& text);
    void CheckLogin(double t);
    void Reply(double t, const std::string& request);

    Simulator& m_sim;
    State m_state = State::Idle;
    // Answers scheduled in one call must not come out in a later one.
    long m_session = 0;
    int m_wakeups = 0;
    int m_accepted = 0;
    int m_rejected = 0;
    int m_forced_rejects = 0;
    // The log-in line as it comes: it holds the security code.
    SecretText m_line;
    std::string m_request;
    std::vector<std::string> m_requests;
};

}  // namespace krx::sim
