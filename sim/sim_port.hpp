// The simulator as the serial back end "sim": COM1 = sim in the settings puts a simulated modem and
// bureau on that port, run in-process on the platform's clock. One simulator per port number lives
// as long as the back end, so a test sees every opening of the port in one transcript.
#pragma once
#include <cstdio>
#include <map>
#include <memory>

#include "platform/base/clock.hpp"
#include "platform/ports/serial.hpp"
#include "sim/simulator.hpp"

namespace krx::sim {

class SimBackEnd {
  public:
    SimBackEnd(Clock& clock, Config config = {}) : m_clock(clock), m_config(std::move(config)) {}
    ~SimBackEnd();
    SimBackEnd(const SimBackEnd&) = delete;
    SimBackEnd& operator=(const SimBackEnd&) = delete;

    // Opens the simulated port; InUse while it is open already.
    OpenResult Open(const PortSettings& settings);
    // The simulator of a port, made on first use with the back end's configuration.
    Simulator& simulator(int port = 1);
    // Adds this back end to the ports under the given settings value.
    void AddTo(SettingsSerialPorts& ports, const std::string& name = "sim");

  private:
    Clock& m_clock;
    Config m_config;
    std::map<int, std::unique_ptr<Simulator>> m_sims;
    std::FILE* m_log = nullptr;
};

}  // namespace krx::sim
