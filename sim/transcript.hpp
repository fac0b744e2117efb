// Everything that crossed the simulated line, in order: each write of the program with the time it
// was made, each answer of the modem or the bureau with the time its first character reached the
// program's side, and the openings and closings of the port.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace krx::sim {

enum class Flow {
    ToModem,    // written by the program
    FromModem,  // sent by the modem or, through it, the bureau
    Event,      // port opened or closed, carrier up or down
};

struct Chunk {
    double time = 0;
    Flow flow = Flow::ToModem;
    std::string bytes;
};

class Transcript {
  public:
    void Add(double time, Flow flow, std::string bytes);
    const std::vector<Chunk>& chunks() const { return m_chunks; }
    // The chunks of one flow.
    std::vector<Chunk> Of(Flow flow) const;
    // Everything of one flow, joined.
    std::string Joined(Flow flow) const;
    // The program's writes, joined, and the number of events with this text.
    std::string Sent() const { return Joined(Flow::ToModem); }
    int Count(const std::string& event) const;
    // One line per chunk: the time, the direction and the bytes with control characters as tags.
    std::string Render() const;
    void Clear() { m_chunks.clear(); }

    // Called with every chunk as it is added (krx-bureau writes its log from here).
    std::function<void(const Chunk&)> on_add;

  private:
    std::vector<Chunk> m_chunks;
};

// A line of the log: "    12.345  to modem    AT Z{CR}".
std::string RenderChunk(const Chunk& chunk);
// Bytes with control characters and eight-bit codes as readable tags ({CR}, {LF}, {CTRL S}, {x8D}).
std::string Readable(const std::string& bytes);

}  // namespace krx::sim
