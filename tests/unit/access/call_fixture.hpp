// Whole calls of KRX4 as the system runs them, on the virtual clock against the simulated modem and
// bureau: the access form typed, the call, the return to the main menu; what went on the line and
// when, what was printed, what the screen showed.
#pragma once
#include <cmath>

#include "requests/request_files.hpp"
#include "sim/reports.hpp"
#include "tests/unit/access/line_fixture.hpp"

namespace krx::test {

// A consumer as the credit entry form stores one.
inline ClientRecord Consumer(const std::string& last, const std::string& first) {
    ClientRecord r{};
    r[1] = last;
    r[2] = first;
    r[5] = "123-45-6789";
    r[6] = "01/02/60";
    r[11] = "ACME CORP";
    r[12] = "CLERK";
    r[13] = "12";
    r[14] = "MAIN ST,APT 4";
    r[16] = "SPRINGFIELD";
    r[17] = "IL";
    r[18] = "62701";
    return r;
}

// The lines a plain reply prints as: line feeds vanish, a carriage return or CTRL-Q ends a line.
inline std::vector<std::string> ReplyLines(const std::string& reply) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : reply) {
        if (c == '\n') continue;
        if (c == '\r' || c == '\x11') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

class CallTest : public LineTest {
  protected:
    explicit CallTest(sim::Config config = OfficeBureau()) : LineTest(std::move(config)) {
        h.G.STARTED = kYes;  // the menu goes straight to its screen afterwards
    }
    // The operator's answers on the access form: the security code and the initials.
    void TypeForm(double at = 1) { h.keys.At(at).Type("4321\r").At(at + 1).Type("AB\r"); }
    RunResult Call() { return h.Run(ProgramId::KRX4); }

    // The table as the credit entry program leaves it.
    void PostClients(const std::vector<ClientRecord>& records) {
        PutClientTable(h.G, records);
        h.G.CLIENTLOADED = kYes;
    }
    std::vector<std::string>& Printed() { return h.printers.lines[1]; }
    std::string Reply(const std::string& request) const { return sim::BureauReply(request, sim.config()); }

    // When the program wrote the nth chunk holding these bytes (-1: never).
    double SentAt(const std::string& bytes, int nth = 0) const {
        for (const auto& c : sim.transcript().Of(sim::Flow::ToModem))
            if (c.bytes.find(bytes) != std::string::npos && nth-- == 0) return c.time;
        return -1;
    }
    // When the last character of `upto` in the nth answer holding `text` reached the program's side.
    double ArrivalOf(const std::string& text, const std::string& upto, int nth = 0) const {
        const sim::Config& c = sim.config();
        for (const auto& chunk : sim.transcript().Of(sim::Flow::FromModem)) {
            if (chunk.bytes.find(text) == std::string::npos || nth-- > 0) continue;
            double last = static_cast<double>(chunk.bytes.find(upto) + upto.size() - 1);
            double pauses = c.burst_chars > 0 ? std::floor(last / c.burst_chars) * c.burst_pause : 0;
            return chunk.time + last * sim.char_time() + pauses;
        }
        return -1;
    }
    // When the end mark of the nth reply holding this text came in.
    double ReplyEnd(const std::string& text, int nth = 0) const { return ArrivalOf(text, "\x11", nth); }
    // Was on this row at some sleep.
    bool ShownOnRow(int row, const std::string& text) const {
        for (const auto& [time, screen] : h.frames)
            if (screen.RowText(row).find(text) != std::string::npos) return true;
        return h.Row(row).find(text) != std::string::npos;
    }
    // The time of the first sleep at which the text was on this row (-1: never).
    double FirstShown(int row, const std::string& text) const {
        for (const auto& [time, screen] : h.frames)
            if (screen.RowText(row).find(text) != std::string::npos) return time;
        return -1;
    }
    // The port was closed (DTR dropped) by the time the call said goodbye with "One Moment Please...".
    bool PortClosedBeforeTheEnd() const {
        double closed = -1;
        for (const auto& c : sim.transcript().chunks())
            if (c.flow == sim::Flow::Event && c.bytes == "port closed (DTR down)") closed = c.time;
        double bye = FirstShown(12, "One Moment Please...");
        return !sim.is_open() && closed >= 0 && bye >= 0 && closed <= bye;
    }
};

}  // namespace krx::test
