// A Hayes modem with the credit bureau behind it, as a simulated serial line. It keeps no clock of
// its own: every call carries the time, and the simulator works off what was due up to then, so the
// same code runs on the real clock (krx-bureau, the demo's in-process port) and on the virtual clock
// of tests, where a 40-second wait costs nothing.
//
// Characters take char_time each in each direction: a command reaches the modem one character after
// another, and its echo and result come back the same way. Every chunk in each direction is kept in
// the transcript with its time.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <string_view>

#include "sim/config.hpp"
#include "sim/transcript.hpp"

namespace krx::sim {

class Modem;
class Bureau;

class Simulator {
  public:
    explicit Simulator(Config config = {});
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    Config& config() { return m_config; }

    // The program's side of the line.
    // DTR up: the port was opened at this speed.
    void Open(double now, long baud);
    // DTR down: the modem hangs up; characters not yet read are gone with the port.
    void Close(double now);
    bool is_open() const { return m_open; }
    // Clear-to-send and data-set-ready.
    bool LinesUp() const { return !m_config.dead; }
    bool Carrier() const;
    // The device is gone (see Unplug).
    bool Unplugged(double now) const { return now >= m_unplug_at; }
    void Write(double now, std::string_view bytes);
    // Characters that have reached the program's side and wait to be read.
    size_t Waiting(double now);
    std::string Take(double now, size_t max = static_cast<size_t>(-1));
    // When something next happens: a character arrives or the modem or bureau acts; kForever if never.
    double NextTime() const;

    // Scripting.
    // Bytes sent to the program from time at, at the line rate, as if the modem sent them.
    void Inject(double at, std::string bytes);
    // The far end hangs up at time at: the modem reports NO CARRIER.
    void DropCarrierAt(double at);
    // The device vanishes at time at (an adapter pulled out): reads and writes fail from then on.
    void Unplug(double at) { m_unplug_at = at; }
    double unplug_time() const { return m_unplug_at; }

    Transcript& transcript() { return m_transcript; }
    const Transcript& transcript() const { return m_transcript; }
    Modem& modem() { return *m_modem; }
    Bureau& bureau() { return *m_bureau; }
    int openings() const { return m_openings; }

    // For the modem and the bureau.
    double char_time() const;
    // Sends text to the program, starting at time at (after whatever is still on its way). A
    // secret text (the modem's echo of a security code) is masked in the transcript.
    void Send(double at, std::string_view text, bool secret = false);
    // When the outgoing line is free again.
    double OutputFreeAt() const { return m_out_free; }
    // Runs action at time at.
    void At(double at, std::function<void(double)> action);
    void Event(double at, const std::string& what) { m_transcript.Add(at, Flow::Event, what); }

  private:
    void RunUntil(double now);
    // Which characters of a write are a security code (masked in the transcript).
    std::vector<bool> Secret(std::string_view bytes);

    struct Timed {
        double time;
        long seq;
        std::function<void(double)> action;
    };
    struct Later {
        bool operator()(const Timed& a, const Timed& b) const {
            return a.time > b.time || (a.time == b.time && a.seq > b.seq);
        }
    };

    Config m_config;
    Transcript m_transcript;
    std::unique_ptr<Modem> m_modem;
    std::unique_ptr<Bureau> m_bureau;
    std::priority_queue<Timed, std::vector<Timed>, Later> m_events;
    long m_seq = 0;
    // Characters on their way to the program or waiting in its port, with the time each arrives.
    std::deque<std::pair<double, char>> m_out;
    double m_out_free = 0;
    double m_in_free = 0;
    int m_burst_count = 0;
    bool m_open = false;
    long m_baud = 1200;
    int m_openings = 0;
    double m_unplug_at = 1e300;
    // Where the log-in text being written stands, for masking the security code.
    enum class MaskState { LineStart, Code, Done } m_mask = MaskState::LineStart;
    std::string m_line_head;
};

}  // namespace krx::sim
