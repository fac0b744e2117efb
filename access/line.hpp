// The line: everything the program says to the modem and the bureau goes out through SEND, and
// everything it hears comes back through READCOM; both write the communication trace, and every
// byte written or taken in goes into the session log. A failed port operation throws LineFailure; a
// lost carrier and the keys that end a call throw CallEnded.
// The line owns the open serial port; PORTOPEN says whether it has one.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "access/call_outcome.hpp"
#include "access/call_state.hpp"
#include "access/call_trace.hpp"
#include "access/line_failure.hpp"
#include "commons/program.hpp"
#include "platform/ports/serial.hpp"

namespace krx {

// Characters of a text that SEND shows as asterisks in the trace (the security code of the log-in).
struct Mask {
    size_t from = 0;
    size_t length = 0;
};

enum class LineEnd { Yes, No };

// Why READCOM stopped collecting.
enum class ReadEnd {
    TargetFound,  // TARGET was seen (with an empty TARGET: anything at all arrived)
    TimeLimit,    // TIMELIMIT seconds passed without it
    Bound,        // MODEM grew past kModemBound characters
};

// What one READCOM read: the text (MODEM), why it stopped, and whether characters were still waiting
// at the end without the target having been seen (MOREDATA).
struct Reading {
    std::string MODEM;
    ReadEnd end = ReadEnd::TimeLimit;
    bool MOREDATA = false;
};

// What the line hands back up while READCOM waits: the keys (F9 and F10 end the call: CallEnded).
// Implemented by the keys of a call (CallKeys).
class LineWatcher {
  public:
    virtual void CheckKeys() = 0;

  protected:
    ~LineWatcher() = default;
};

// Told by READCOM, while it is set, of every piece it takes in and, in place of CheckKeys, of keys
// waiting (terminal mode awaiting a reply: it shows the answer as it comes and ends on F9 or F10).
class ReadListener {
  public:
    virtual void Arrived(std::string_view piece) = 0;
    virtual void KeysWaiting() = 0;

  protected:
    ~ReadListener() = default;
};

class Line {
  public:
    Line(Program& program, CallState& state, CallTrace& trace, LineWatcher& watcher)
        : m_program(program), m_state(state), m_trace(trace), m_watcher(watcher) {}

    // Takes over an opened port (PORTOPEN set); Close gives it up (PORTOPEN cleared).
    void Attach(std::unique_ptr<SerialPort> port);
    void Close();
    SerialPort* port() { return m_port.get(); }
    SessionLog& log() { return m_trace.log(); }
    // nullptr: no listener.
    void Listen(ReadListener* listener) { m_listener = listener; }

    // Writes the text and, unless told otherwise, a carriage return; traces it.
    void SEND(std::string_view text, LineEnd line_end = LineEnd::Yes, Mask mask = {});
    // Collects what arrives until TARGET is seen or TIMELIMIT seconds have passed; the text is
    // also kept in MODEM of the call state. A NO CARRIER once on line ends the call (CallEnded).
    Reading READCOM(const std::string& TARGET, float TIMELIMIT);
    // Characters waiting in the port's input (0 without an open port).
    size_t Waiting();
    // Appends the waiting characters to text, at most max of them.
    void TakeWaiting(std::string& text, size_t max = static_cast<size_t>(-1));

  private:
    LineFailure PortFailure(SerialStatus status, const std::string& what) const;

    Program& m_program;
    CallState& m_state;
    CallTrace& m_trace;
    LineWatcher& m_watcher;
    std::unique_ptr<SerialPort> m_port;
    ReadListener* m_listener = nullptr;
};

}  // namespace krx
