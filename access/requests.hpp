// Sending the requests of the access kind once the bureau accepted the log-in: the credit inquiries
// (request lines and the end-of-request mark), the DTEC requests (one social security number a
// line) and the subscriber decode requests (one code a line, inside the decode opening and the
// closing that the hang-up sends). Each request is printed and its reply taken in. Each is recorded
// in the inquiry ledger just before its first byte goes, and its reply once it is complete; a
// request the operator chose to leave out (answered lately) is not sent.
#pragma once
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "access/call_ledger.hpp"
#include "access/call_outcome.hpp"
#include "access/call_state.hpp"
#include "access/call_trace.hpp"
#include "access/line.hpp"
#include "access/replies.hpp"
#include "commons/program.hpp"

namespace krx {

class Requests {
  public:
    Requests(Program& program, CallState& state, CallTrace& trace, Line& line, Replies& replies,
             CallLedger& ledger)
        : m_program(program),
          m_state(state),
          m_trace(trace),
          m_line(line),
          m_replies(replies),
          m_ledger(ledger) {}

    // These requests are not sent: their type and their record or entry number.
    void LeaveOut(const OutgoingRequest& request) { m_left_out.insert({request.type, request.record}); }

    void SendCreditInquiries();
    void SendDtecRequests();
    // "ARDT." and the bureau's PROCEED; anything else ends the call (DecodeRefused).
    [[nodiscard]] std::optional<CallOutcome> DecodeOpening();
    void SendDecodeRequests();

  private:
    // One request line of a list (DTEC or decode): sent with CTRL-S, printed, the reply taken in.
    void SendListRequest(RequestType type, int entry, const std::string& progress, const std::string& line);
    bool LeftOut(RequestType type, int record) const { return m_left_out.count({type, record}) > 0; }
    // The request in the ledger before it is sent; a ledger that cannot take it ends the call.
    void Record(const OutgoingRequest& request);
    // Its reply in the ledger, taken in whole.
    void RecordReply();

    Program& m_program;
    CallState& m_state;
    CallTrace& m_trace;
    Line& m_line;
    Replies& m_replies;
    CallLedger& m_ledger;
    std::set<std::pair<RequestType, int>> m_left_out;
};

}  // namespace krx
