// A call's line on the virtual clock: the headless system with the simulated modem and bureau on
// COM1, the defaults of an office, and an access program whose routines a test calls directly.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "access/access_program.hpp"
#include "drive/headless.hpp"
#include "sim/bureau.hpp"
#include "sim/modem.hpp"

namespace krx::test {

inline sim::Config OfficeBureau() {
    sim::Config c;
    c.char_time = 0.008;
    c.member = "1234567";
    c.security_code = "4321";
    return c;
}

using Writes = std::vector<std::pair<double, std::string>>;

// A step of the call that returned an ending: the call ends as the access program ends it.
inline void EndIfEnded(AccessProgram& a, const std::optional<CallOutcome>& ending) {
    if (ending) a.ending().EndCall(*ending);
}
// A failure answered as the driver of the access program answers it.
inline void AnswerFailure(AccessProgram& a, const LineFailure& failure) {
    EndIfEnded(a, a.failures().Answer(failure));
}

class LineTest : public ::testing::Test {
  protected:
    explicit LineTest(sim::Config config = OfficeBureau()) : sim(h.UseSimulator(config)) {
        h.G.DEFAULTSLOADED = kYes;
        h.G.MODE = "CREDIT";
        h.G.ACCESS = "CREDIT";
        h.G.MEMBER = "1234567";
        h.G.PHONE = "5551212";
        h.G.ACCESSTYPE = "1";
        h.G.COMPORT = "1";
        h.G.PRINTER = "1";
        h.G.AUTODIAL = "Y";
        h.G.BAUD = "1200";
        h.G.TIMEOUT = "10";
        h.G.DIALTYPE = "T";
        h.G.ATTEMPTS = "3";
        h.G.PAUSE = "1";
        state.CTRLNAME = BuildCtrlNames();
        state.ANSWER[1] = "1234567";
        state.ANSWER[2] = "1";
        state.ANSWER[3] = "5551212";
        state.code = SecretText("4321");
        state.ANSWER[5] = "AB";
        h.record_frames = true;
    }

    // Runs routines of the access program, once it has read the shared state as it does at its
    // start, until they return or switch programs; an ending they raise ends the call as the
    // program ends it.
    std::optional<ProgramId> Run(const std::function<void(AccessProgram&)>& body) {
        return h.RunOn<AccessProgram>(p, [&](AccessProgram& a) {
            a.ReadSharedState();
            try {
                body(a);
            } catch (const CallEnded& ended) {
                a.ending().EndCall(ended.outcome);
            }
        });
    }

    // Opens the port as the call does, and leaves the program in the given phase.
    void OpenPort(Phase phase = Phase::Online) {
        ASSERT_FALSE(Run([](AccessProgram& a) { EndIfEnded(a, a.modem().OpenSerialPort()); }));
        ASSERT_TRUE(state.PORTOPEN);
        state.phase = phase;
    }

    // The program's writes after time `from`, each with its time relative to `from`.
    Writes SentSince(double from) const {
        Writes out;
        for (const auto& c : sim.transcript().Of(sim::Flow::ToModem))
            if (c.time >= from - 1e-9) out.emplace_back(c.time - from, c.bytes);
        return out;
    }

    // The trace entries written so far.
    std::vector<std::string> Trace() const {
        std::vector<std::string> out;
        for (size_t i = 1; i < 250 && !h.G.TRACE[i].empty(); ++i) out.push_back(h.G.TRACE[i]);
        return out;
    }
    bool Traced(const std::string& line) const {
        for (const auto& t : Trace())
            if (t == line) return true;
        return false;
    }

    // A message that was on the status line at some sleep (the tests of every layer ask this).
    bool Shown(const std::string& text) const { return h.Shown(text); }
    // The message was on the status line while the text was on the row.
    bool ShownWith(const std::string& message, int row, const std::string& text) const {
        for (const auto& [time, screen] : h.frames)
            if (screen.RowText(25).find(message) != std::string::npos &&
                screen.RowText(row).find(text) != std::string::npos)
                return true;
        return false;
    }
    int TimesShown(const std::string& text) const {
        int n = 0;
        bool on = false;
        for (const auto& [time, screen] : h.frames) {
            bool now = screen.RowText(25).find(text) != std::string::npos;
            if (now && !on) ++n;
            on = now;
        }
        return n;
    }

    Headless h;
    sim::Simulator& sim;
    AccessProgram p{h.sys, h.G};
    CallState& state = p.state();
};

// The hang-up's writes after `start`, as (seconds after start, bytes).
inline Writes HangUpBytes() {
    return {{0, "\x04\r"}, {1.4, "+"},      {2.8, "+"},       {4.2, "+"},
            {5.6, "+"},    {8.6, "AT H\r"}, {10.6, "AT H0\r"}};
}

// The writes as text, one per line with its time to the millisecond, for readable comparisons.
inline std::string Render(const Writes& writes) {
    std::string out;
    for (const auto& [t, bytes] : writes) {
        char time[32];
        std::snprintf(time, sizeof time, "%8.3f ", t);
        out += time + sim::Readable(bytes) + "\n";
    }
    return out;
}

}  // namespace krx::test
