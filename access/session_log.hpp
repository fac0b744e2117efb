// The session log: an installer's record of what went on the line during each call, kept only when
// the setting LOG names a file. Lines are appended, one per event or per line of text:
//
//   2026-01-05T09:00:01.250+01:00 note     call started: COM1 = tls:gateway.office:4001, access SOCSEC
//   2026-01-05T09:00:01.300+01:00 sent     AT Z{C/R}
//   2026-01-05T09:00:01.420+01:00 received OK
//   2026-01-05T09:00:19.020+01:00 sent     1234567-****,AB,1.{C/R}
//
// An ISO 8601 local timestamp to the millisecond with its offset from UTC, the direction (sent,
// received, note) and the text, control characters shown by the names of the display table as the
// trace shows them, the carriage return as {C/R}. Each write is one line; received text is cut at
// its line ends (CR, LF or CR LF, not shown; empty lines are left out), and a line still open is
// written, stamped with the time its first character came, as soon as anything else is logged or
// the call ends (the digits and dashes at its end stay open, so that no number is cut in two).
// In terminal mode the keys typed one at a time are gathered the same way into the line they make. While the
// log-in has the security code it is masked wherever it occurs, as in the trace. Social security numbers
// (999-99-9999) are shown as XXX-XX- and their last four digits, in the requests sent and the replies
// received, unless the installer asks for them whole (LOGSSN = full) to trace a line fault; the trace and the
// printed replies keep them as they are.
//
// The log never holds up the call: a file that cannot be opened or written is reported once (to
// on_failure) and the log is off for the rest of the call.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/clock.hpp"
#include "platform/base/display_table.hpp"
#include "platform/base/secret_text.hpp"
#include "platform/files/append_file.hpp"

namespace krx {

// How the log shows social security numbers.
enum class SsnInLog { Masked, Full };

class SessionLog {
  public:
    // path "": no log; nothing is written and nothing reported.
    SessionLog(std::string path, Clock& clock, SsnInLog ssns = SsnInLog::Masked);
    // Writes what is still open.
    ~SessionLog();
    SessionLog(const SessionLog&) = delete;
    SessionLog& operator=(const SessionLog&) = delete;

    bool enabled() const { return !m_path.empty() && !m_failed; }
    const std::string& path() const { return m_path; }
    // Between CallStarted and CallEnded (whether or not the log could be written).
    bool in_call() const { return m_in_call; }

    // The note that opens a call: the port ("COM1"), what it leads to ("tls:host:4001"), the kind
    // of call ("SOCSEC").
    void CallStarted(std::string_view port, std::string_view device, std::string_view kind);
    // The note that ends it ("hung up", "connection lost"); the file is closed until the next call.
    void CallEnded(std::string_view how);
    void Note(std::string_view text);
    // What SEND wrote, line end included; the characters from mask_from on for mask_length are
    // shown as asterisks.
    void Sent(std::string_view bytes, size_t mask_from = 0, size_t mask_length = 0);
    // On: what is sent is taken as keys typed one at a time (terminal mode) and gathered into lines,
    // each ended by the first control character typed; received lines go on around them. Off: the
    // line still open is written.
    void GatherTyping(bool on);
    // Characters as READCOM takes them in, in pieces of any size.
    void Received(std::string_view bytes);
    // The security code to mask from now on (nullptr = none); the log reads it where it is held and
    // keeps no copy. What was received under the old one is written first.
    void SetSecret(const SecretText* secret);

    // Told once, in plain words, when the log cannot be written.
    std::function<void(const std::string& problem)> on_failure;

  private:
    enum class Direction { Sent, Received, Note };
    // A line not yet ended, and the time its first character came.
    struct OpenLine {
        std::string text;
        WallTime since;
    };
    // Whole: writes all of it. KeepNumber: the line is cut off by something else logged, so the
    // digits and dashes at its end, which may begin a social security number, stay open.
    enum class Cut { Whole, KeepNumber };
    void EndLine(OpenLine& open, Direction direction, Cut cut);
    void WriteLine(const WallTime& when, Direction direction, std::string text);
    void Fail(const std::string& why);

    std::string m_path;
    Clock& m_clock;
    AppendFile m_file;
    bool m_failed = false;
    bool m_in_call = false;
    SsnInLog m_ssns;
    const SecretText* m_secret = nullptr;
    // The received line not yet ended, and whether the last character ended a line with CR (so
    // that an LF after it ends nothing).
    OpenLine m_received;
    bool m_after_cr = false;
    // The keys typed so far in terminal mode, while they are gathered.
    bool m_gather_typing = false;
    OpenLine m_typed;
};

// While it lives, the keys sent are gathered into the lines they make (see GatherTyping).
class TypingGathered {
  public:
    explicit TypingGathered(SessionLog& log) : m_log(log) { m_log.GatherTyping(true); }
    ~TypingGathered() { m_log.GatherTyping(false); }
    TypingGathered(const TypingGathered&) = delete;
    TypingGathered& operator=(const TypingGathered&) = delete;

  private:
    SessionLog& m_log;
};

// "2026-01-05T09:00:01.250+01:00"
std::string Iso8601(const WallTime& time);

}  // namespace krx
