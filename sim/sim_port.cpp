/*
 * Presents a Simulator as a serial port that a program can open, wait on, read and write. Reads,
 * writes and readiness checks pass the clock's present time to the simulator, which catches up to
 * it, and then set the timer for the next thing due, so that a polling wait wakes in time.
 * SimBackEnd keeps the simulators by port number and must outlive the ports, which hold plain
 * references to them.
 */
#include "sim/sim_port.hpp"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace krx::sim {
namespace {

class SimPort final : public SerialPort {
  public:
    SimPort(Simulator& sim, Clock& clock, const PortSettings& settings)
        : m_sim(sim), m_clock(clock), m_settings(settings) {
        // On the real clock the wait polls descriptors: a timer that runs out when the simulator
        // next acts wakes it. The virtual clock asks NextReadyTime() instead.
        m_timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        m_sim.Open(m_clock.Now(), settings.baud);
        Arm();
    }
    ~SimPort() override {
        m_sim.Close(m_clock.Now());
        if (m_timer >= 0) ::close(m_timer);
    }

    bool Ready() override {
        // Reading clears the expiry; otherwise the descriptor would stay readable and wake the
        // next wait at once. If the timer has not run out, the non-blocking read just fails.
        if (m_timer >= 0) {
            uint64_t expired;
            [[maybe_unused]] ssize_t n = ::read(m_timer, &expired, sizeof expired);
        }
        double now = m_clock.Now();
        // An unplugged port counts as ready, so that the caller goes on to read and gets Lost.
        bool ready = m_sim.Unplugged(now) || m_sim.Waiting(now) > 0;
        Arm();
        return ready;
    }
    int PollFd() const override { return m_timer; }
    double NextReadyTime() const override { return std::min(m_sim.NextTime(), UnplugTime()); }

    size_t Waiting() override { return m_sim.Waiting(m_clock.Now()); }

    SerialStatus Read(std::string& out, size_t max) override {
        double now = m_clock.Now();
        std::string got = m_sim.Take(now, max);
        for (char c : got) out += static_cast<char>(c & 0x7F);
        Arm();
        // Characters that have arrived are handed over first; Lost comes with the read that finds
        // none.
        if (got.empty() && m_sim.Unplugged(now)) return SerialStatus::Lost;
        return SerialStatus::Ok;
    }

    SerialStatus Write(std::string_view bytes) override {
        if (m_sim.Unplugged(m_clock.Now())) return SerialStatus::Lost;
        if (!m_sim.LinesUp()) {
            // With CTS at 3 s and DSR at 5 s this waits 5 s and sends nothing; with both at 0 the
            // bytes go to the simulator all the same.
            double wait = std::max({m_settings.cts_timeout, m_settings.dsr_timeout});
            if (wait > 0) {
                m_clock.WaitUntil(m_clock.Now() + wait, {});
                return SerialStatus::Timeout;
            }
        }
        m_sim.Write(m_clock.Now(), bytes);
        Arm();
        return SerialStatus::Ok;
    }

    ModemLines Lines() override {
        ModemLine up = m_sim.LinesUp() ? ModemLine::Asserted : ModemLine::NotAsserted;
        return {up, up, m_sim.Carrier() ? ModemLine::Asserted : ModemLine::NotAsserted};
    }

    std::string Name() const override { return "sim"; }

  private:
    double UnplugTime() const {
        double at = m_sim.unplug_time();
        // A moment already past counts as never; otherwise Arm would set its shortest delay over
        // and over.
        return at > m_clock.Now() ? at : kForever;
    }

    void Arm() {
        if (m_timer < 0) return;
        double next = std::min(m_sim.NextTime(), UnplugTime());
        itimerspec timer{};
        if (!std::isinf(next)) {
            // Unread characters give a time in the past, and a zero it_value would disarm the
            // timer, so the delay is at least a microsecond. The upper limit keeps the far-off
            // default unplug time within time_t. A delay of 2.25 s becomes 2 s and 250000000 ns.
            double delay = std::max(next - m_clock.Now(), 1e-6);
            if (delay > 1e6) delay = 1e6;
            timer.it_value.tv_sec = static_cast<time_t>(delay);
            timer.it_value.tv_nsec = static_cast<long>((delay - std::floor(delay)) * 1e9);
            if (timer.it_value.tv_sec == 0 && timer.it_value.tv_nsec == 0) timer.it_value.tv_nsec = 1000;
        }
        ::timerfd_settime(m_timer, 0, &timer, nullptr);
    }

    Simulator& m_sim;
    Clock& m_clock;
    PortSettings m_settings;
    int m_timer = -1;
};

}  // namespace

SimBackEnd::~SimBackEnd() {
    // The transcripts' callbacks hold the raw log pointer, so the simulators go before the file is
    // closed.
    m_sims.clear();
    if (m_log) std::fclose(m_log);
}

Simulator& SimBackEnd::simulator(int port) {
    auto& sim = m_sims[port];
    if (!sim) {
        sim = std::make_unique<Simulator>(m_config);
        if (!m_config.log_file.empty() && !m_log) m_log = std::fopen(m_config.log_file.c_str(), "a");
        if (m_log) {
            std::FILE* log = m_log;
            sim->transcript().on_add = [log, port](const Chunk& c) {
                std::fprintf(log, "COM%d %s\n", port, RenderChunk(c).c_str());
                std::fflush(log);
            };
        }
    }
    return *sim;
}

OpenResult SimBackEnd::Open(const PortSettings& settings) {
    Simulator& sim = simulator(settings.port);
    if (sim.is_open()) return {nullptr, SerialStatus::InUse, "the simulated port is open already", 0, {}};
    return {std::make_unique<SimPort>(sim, m_clock, settings), SerialStatus::Ok, "", 0, {}};
}

void SimBackEnd::AddTo(SettingsSerialPorts& ports, const std::string& name) {
    ports.AddBackEnd(name, [this](const PortSettings& s) { return Open(s); });
}

}  // namespace krx::sim
