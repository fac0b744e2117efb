// The simulated Hayes modem: command mode with echo and result codes framed by CR LF, AT Z, E, Q,
// S registers (S1? answers), H and H0, O, D with a dial type and number answered after a delay by
// CONNECT or what the test scripted for that attempt; on line, data passes to and from the bureau,
// and "+++" within the guard time, with silence around it, returns to command mode.
#pragma once
#include <string>

namespace krx::sim {

class Simulator;

class Modem {
  public:
    enum class Mode { Command, Dialling, Online, OnlineCommand };

    explicit Modem(Simulator& sim);

    // A character from the program, arriving at time t; a secret one is masked in the echo's record.
    void Receive(double t, char c, bool secret = false);
    void DtrUp(double t);
    void DtrDown(double t);
    // The far end hung up.
    void CarrierLost(double t);
    // Data from the bureau for the program, while on line.
    void FromBureau(double t, const std::string& data);

    bool carrier() const { return m_carrier; }
    Mode mode() const { return m_mode; }
    int dials() const { return m_dials; }

  private:
    void Execute(double t, const std::string& line);
    void Dial(double t, const std::string& number);
    void Result(double t, const std::string& code);
    void Connect(double t);
    void Hangup(double t);
    void Reset();
    void Escape(double t, char c);

    Simulator& m_sim;
    Mode m_mode = Mode::Command;
    bool m_carrier = false;
    bool m_echo = true;
    bool m_quiet = false;
    std::string m_line;
    int m_dials = 0;
    // Timers set before a hang-up or an abort must not fire after it.
    long m_generation = 0;
    double m_last_rx = -1e9;
    int m_plus = 0;
    double m_plus_time = 0;
};

}  // namespace krx::sim
