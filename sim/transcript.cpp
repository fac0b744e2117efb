/*
 * Keeps the chunks of a simulated line in the order they were added and turns them into text. Add
 * stores a chunk and then hands it to the on_add callback if one is set; the queries scan the
 * whole list, and rendering spells out control characters.
 */
#include "sim/transcript.hpp"

#include <cstdio>

namespace krx::sim {

void Transcript::Add(double time, Flow flow, std::string bytes) {
    m_chunks.push_back({time, flow, std::move(bytes)});
    if (on_add) on_add(m_chunks.back());
}

std::vector<Chunk> Transcript::Of(Flow flow) const {
    std::vector<Chunk> out;
    for (const auto& c : m_chunks)
        if (c.flow == flow) out.push_back(c);
    return out;
}

std::string Transcript::Joined(Flow flow) const {
    std::string out;
    for (const auto& c : m_chunks)
        if (c.flow == flow) out += c.bytes;
    return out;
}

// Compares the whole text of an event; a match on part of it does not count.
int Transcript::Count(const std::string& event) const {
    int n = 0;
    for (const auto& c : m_chunks)
        if (c.flow == Flow::Event && c.bytes == event) ++n;
    return n;
}

std::string Transcript::Render() const {
    std::string out;
    for (const auto& c : m_chunks) out += RenderChunk(c) + "\n";
    return out;
}

std::string Readable(const std::string& bytes) {
    std::string out;
    for (char ch : bytes) {
        // Where char is signed, a byte above 127 would be negative and print with more than two
        // hex digits.
        auto c = static_cast<unsigned char>(ch);
        char tag[16];
        if (c == 13)
            out += "{CR}";
        else if (c == 10)
            out += "{LF}";
        else if (c >= 1 && c <= 26) {
            // Adding 64 gives the letter, so 17 becomes {CTRL Q}. CR and LF fall in this range too
            // and are therefore tested first.
            std::snprintf(tag, sizeof tag, "{CTRL %c}", c + 64);
            out += tag;
        } else if (c < 32 || c >= 127) {
            std::snprintf(tag, sizeof tag, "{x%02X}", c);
            out += tag;
        } else {
            out += ch;
        }
    }
    return out;
}

std::string RenderChunk(const Chunk& chunk) {
    const char* flow = chunk.flow == Flow::ToModem     ? "to modem  "
                       : chunk.flow == Flow::FromModem ? "from modem"
                                                       : "line      ";
    char head[48];
    std::snprintf(head, sizeof head, "%10.3f  %s  ", chunk.time, flow);
    return head + (chunk.flow == Flow::Event ? chunk.bytes : Readable(chunk.bytes));
}

}  // namespace krx::sim
