/*
 * Works through the loaded request tables one entry at a time, each as a closed exchange: ledger
 * entry, request on the line, printout, reply taken in, reply noted in the ledger. The reply's
 * byte count passes through m_state, zeroed by Record before sending and read by RecordReply
 * afterwards, so the two calls must stay on either side of ReceiveReply. Either one throws
 * CallEnded when the ledger reports a problem, which abandons the entries still to come.
 */
#include "access/requests.hpp"

#include "access/credit_request.hpp"
#include "access/outgoing_requests.hpp"
#include "requests/request_files.hpp"

namespace krx {

void Requests::Record(const OutgoingRequest& request) {
    m_state.reply_bytes = 0;  // nothing of its reply yet
    std::string problem = m_ledger.RequestSent(request);
    // Thrown before the caller reaches SEND, so a request the ledger could not take never goes
    // out.
    if (!problem.empty()) throw CallEnded(CallOutcome::LedgerFailed(problem));
}

void Requests::RecordReply() {
    std::string problem =
        m_ledger.ReplyTaken(true, "", m_state.reply_bytes, PrinterName(m_state.defaults.printer));
    if (!problem.empty()) throw CallEnded(CallOutcome::LedgerFailed(problem));
}

void Requests::SendCreditInquiries() {
    const SharedState& G = m_program.G;
    Segments& SEGMENT = m_state.SEGMENT;
    for (int r = 1; r <= PostedClients(G); ++r) {
        BuildCreditRequest(G, r, SEGMENT);
        bool any = false;
        for (int k = 1; k <= 5; ++k) any = any || !SEGMENT[k].empty();
        if (!any) continue;  // the bureau would get a bare end-of-request mark
        if (LeftOut(RequestType::Credit, r)) continue;
        Record(CreditRequestOf(G, r, SEGMENT));
        const auto& record = G.CLIENT[static_cast<size_t>(r)];
        m_trace.ShowProgress("Transmitting " + record[2] + " " + record[1]);
        // Empty segments are passed over without ending the request: with 1, 2 and 4 filled, three
        // lines go out, then a single CTRL-S.
        for (int k = 1; k <= 5; ++k) {
            if (SEGMENT[k].empty()) continue;
            m_line.SEND(SEGMENT[k]);
            m_replies.PrintLine(SEGMENT[k]);
            m_program.Delay(1);
        }
        m_line.SEND(std::string(1, kCtrlS), LineEnd::No);
        m_trace.ShowProgress("Receiving");
        m_replies.ReceiveReply();
        RecordReply();
        m_program.Delay(3);
    }
}

void Requests::SendListRequest(RequestType type, int entry, const std::string& progress,
                               const std::string& line) {
    if (LeftOut(type, entry)) return;
    Record(ListRequestOf(type, m_program.G, entry, line));
    m_trace.ShowProgress(progress);
    // CTRL-S goes out with the request text here, not in a SEND of its own, and the printed copy
    // leaves it out.
    m_line.SEND(line + kCtrlS);
    m_replies.PrintLine(line);
    m_program.Delay(3);
    m_trace.ShowProgress("Receiving");
    m_replies.ReceiveReply();
    RecordReply();
}

void Requests::SendDtecRequests() {
    m_program.con.Locate(4, 1);  // where printed output to the screen starts
    for (int i = 1; i <= kListEntries; ++i) {
        // A copy, so stripping leaves the table as loaded; i still counts the empty slots, and the
        // ledger entry and LeftOut go by that number.
        std::string number = m_program.G.SOCSEC[static_cast<size_t>(i)];
        StripControls(number);  // a control character would end the request early on the line
        if (!number.empty())
            SendListRequest(RequestType::Dtec, i, "Transmitting DTEC" + NumberText(i),
                            "DTEC-" + number + ".");
    }
}

std::optional<CallOutcome> Requests::DecodeOpening() {
    m_line.SEND(std::string("ARDT.") + kCtrlS);
    Reading answer = m_line.READCOM("PROCEED", static_cast<float>(m_state.defaults.timeout_seconds));
    // Control characters go first, since a carriage return after PROCEED would make the ends_with
    // test fail.
    StripControls(answer.MODEM);
    if (!answer.MODEM.ends_with("PROCEED")) return CallOutcome(CallOutcome::Kind::DecodeRefused);
    m_line.READCOM("", 3);  // what follows the bureau's PROCEED, discarded
    return std::nullopt;
}

void Requests::SendDecodeRequests() {
    m_program.con.Locate(4, 1);
    for (int i = 1; i <= kListEntries; ++i) {
        std::string code = m_program.G.DECODE[static_cast<size_t>(i)];
        StripControls(code);
        if (!code.empty())
            SendListRequest(RequestType::Decode, i, "Transmitting decode" + NumberText(i),
                            "ARDT-" + code + ".");
    }
}

}  // namespace krx
