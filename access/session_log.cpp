#include "access/session_log.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ledger/ssn_mask.hpp"

namespace krx {
namespace {

// A received line without a line end is written in pieces of this size, so that a peer that never
// ends its line cannot grow memory.
constexpr size_t kLongestLine = 1024;

// The digits and dashes at the end of a piece that could begin a social security number
// (999-99-9999 is 11 characters): they go on into the next piece, so that no number is cut in two
// and escapes the masking.
size_t NumberBegunAtEnd(std::string_view piece) {
    size_t carried = 0;
    while (carried < 10 && carried < piece.size()) {
        char c = piece[piece.size() - 1 - carried];
        if (!(c == '-' || (c >= '0' && c <= '9'))) break;
        ++carried;
    }
    return carried;
}

}  // namespace

std::string Iso8601(const WallTime& t) {
    int offset = std::abs(t.utc_offset_minutes);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second, t.millisecond, t.utc_offset_minutes < 0 ? '-' : '+',
                  offset / 60, offset % 60);
    return text;
}

SessionLog::SessionLog(std::string path, Clock& clock, SsnInLog ssns)
    : m_path(std::move(path)), m_clock(clock), m_ssns(ssns) {}

SessionLog::~SessionLog() {
    EndLine(m_received, Direction::Received, Cut::Whole);
    EndLine(m_typed, Direction::Sent, Cut::Whole);
}

void SessionLog::CallStarted(std::string_view port, std::string_view device, std::string_view kind) {
    m_in_call = true;
    Note("call started: " + std::string(port) + " = " + std::string(device) + ", access " +
         std::string(kind));
}

void SessionLog::CallEnded(std::string_view how) {
    m_in_call = false;
    EndLine(m_received, Direction::Received, Cut::Whole);
    EndLine(m_typed, Direction::Sent, Cut::Whole);
    Note("call ended: " + std::string(how));
    m_file.Close();
}

void SessionLog::Note(std::string_view text) {
    if (!enabled()) return;
    EndLine(m_received, Direction::Received, Cut::KeepNumber);
    EndLine(m_typed, Direction::Sent, Cut::KeepNumber);
    WriteLine(m_clock.Wall(), Direction::Note, std::string(text));
}

void SessionLog::GatherTyping(bool on) {
    if (!on) EndLine(m_typed, Direction::Sent, Cut::Whole);
    m_gather_typing = on;
}

void SessionLog::Sent(std::string_view bytes, size_t mask_from, size_t mask_length) {
    if (!enabled()) return;
    std::string text(bytes);
    for (size_t i = mask_from; i < mask_from + mask_length && i < text.size(); ++i) text[i] = '*';
    if (m_gather_typing) {
        // Keys typed one at a time make one line, ended by the first control character typed (the
        // carriage return, CTRL-S): what the operator typed reads as typed, and a number in it is
        // masked like any other.
        if (m_typed.text.empty()) m_typed.since = m_clock.Wall();
        m_typed.text += text;
        SecretText::Erase(text);
        bool ended = std::any_of(m_typed.text.begin(), m_typed.text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
        if (ended)
            EndLine(m_typed, Direction::Sent, Cut::Whole);
        else if (m_typed.text.size() >= kLongestLine)
            EndLine(m_typed, Direction::Sent, Cut::KeepNumber);
        return;
    }
    EndLine(m_received, Direction::Received, Cut::KeepNumber);
    WriteLine(m_clock.Wall(), Direction::Sent, std::move(text));
}

void SessionLog::Received(std::string_view bytes) {
    if (!enabled()) return;
    for (char c : bytes) {
        bool after_cr = m_after_cr;
        m_after_cr = c == '\r';
        if (c == '\r' || c == '\n') {
            if (c == '\n' && after_cr) continue;  // the second half of CR LF
            EndLine(m_received, Direction::Received, Cut::Whole);
            continue;
        }
        if (m_received.text.empty()) m_received.since = m_clock.Wall();
        m_received.text += c;
        if (m_received.text.size() >= kLongestLine) EndLine(m_received, Direction::Received, Cut::KeepNumber);
    }
}

void SessionLog::SetSecret(const SecretText* secret) {
    EndLine(m_received, Direction::Received, Cut::Whole);
    EndLine(m_typed, Direction::Sent, Cut::Whole);
    m_secret = secret;
}

void SessionLog::EndLine(OpenLine& open, Direction direction, Cut cut) {
    if (open.text.empty()) return;
    size_t kept = cut == Cut::KeepNumber ? NumberBegunAtEnd(open.text) : 0;
    std::string line;
    line.swap(open.text);
    if (kept > 0) {
        open.text = line.substr(line.size() - kept);
        line.resize(line.size() - kept);
    }
    if (line.empty()) return;  // only the beginning of a number so far: it all stays open
    if (enabled()) WriteLine(open.since, direction, line);
    SecretText::Erase(line);
    open.since = m_clock.Wall();
}

void SessionLog::WriteLine(const WallTime& when, Direction direction, std::string text) {
    if (m_secret) m_secret->StarOutIn(text);
    std::string shown = text;
    SecretText::Erase(text);
    ShowControls(shown, TraceLineNames());
    // After the control characters are shown: one the display drops cannot split a number apart.
    if (m_ssns == SsnInLog::Masked) shown = MaskSsnsIn(std::move(shown));
    if (shown.empty() && direction == Direction::Received) return;
    if (!m_file.is_open()) {
        std::string why = m_file.Open(m_path);
        if (!why.empty()) return Fail(why);
    }
    const char* word = direction == Direction::Sent       ? "sent    "
                       : direction == Direction::Received ? "received"
                                                          : "note    ";
    std::string why = m_file.Append(Iso8601(when) + " " + word + " " + shown + "\n");
    if (!why.empty()) Fail(why);
}

void SessionLog::Fail(const std::string& why) {
    m_failed = true;
    m_file.Close();
    if (on_failure) on_failure("The session log cannot be written: " + why);
}

}  // namespace krx
