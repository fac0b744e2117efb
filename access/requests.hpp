// Sending the requests of the access kind once the bureau accepted the log-in: the credit inquiries
// (request lines and the end-of-request mark), the DTEC requests (one social security number a
// line) and the subscriber decode requests (one code a line, inside the decode opening and the
// closing that the hang-up sends). Each request is printed and its reply taken in.
#pragma once
#include <optional>
#include <string>

#include "access/call_outcome.hpp"
#include "access/call_state.hpp"
#include "access/call_trace.hpp"
#include "access/line.hpp"
#include "access/replies.hpp"
#include "commons/program.hpp"

namespace krx {

class Requests {
  public:
    Requests(Program& program, CallState& state, CallTrace& trace, Line& line, Replies& replies)
        : m_program(program), m_state(state), m_trace(trace), m_line(line), m_replies(replies) {}

    void SendCreditInquiries();
    void SendDtecRequests();
    // "ARDT." and the bureau's PROCEED; anything else ends the call (DecodeRefused).
    [[nodiscard]] std::optional<CallOutcome> DecodeOpening();
    void SendDecodeRequests();

  private:
    // One request line of a list (DTEC or decode): sent with CTRL-S, printed, the reply taken in.
    void SendListRequest(const std::string& progress, const std::string& line);

    Program& m_program;
    CallState& m_state;
    CallTrace& m_trace;
    Line& m_line;
    Replies& m_replies;
};

}  // namespace krx
