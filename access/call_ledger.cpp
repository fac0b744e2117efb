/*
 * Records one call in the inquiry ledger. Open stores the operator, member and kind that Write
 * puts on each event, so it has to come before the events. Failures come back as message text for
 * the caller to act on, and with an empty path Open, AnsweredLately and Write return early. Flags
 * for a started call, an owed reply and a written end let the ending code call ReplyTaken and
 * Ended whatever state the call reached.
 */
#include "access/call_ledger.hpp"

#include "ledger/answered_requests.hpp"
#include "ledger/ledger_time.hpp"
#include "platform/base/version.hpp"

namespace krx {
namespace {

// "CLIENT.DAT record 2", "SOCSEC.DAT entry 5".
std::string Where(const OutgoingRequest& request) {
    return request.file + (request.type == RequestType::Credit ? " record " : " entry ") +
           std::to_string(request.record);
}

}  // namespace

std::string PrinterName(std::optional<int> printer) {
    if (!printer) return "no printer";
    return *printer == 0 ? "screen" : "LPT" + std::to_string(*printer);
}

// m_ledger is built from m_path, not from path, which has been moved from by then; this relies on
// m_path being declared before m_ledger.
CallLedger::CallLedger(std::string path, std::string shown, Clock& clock)
    : m_path(std::move(path)), m_shown(std::move(shown)), m_ledger(m_path, clock), m_clock(clock) {}

std::string CallLedger::Open(const std::string& operator_initials, const std::string& member,
                             const std::string& kind) {
    m_operator = operator_initials;
    m_member = member;
    m_kind = kind;
    if (!kept()) return "";
    std::string why = m_ledger.Open();
    return why.empty() ? "" : LedgerProblem(m_shown, why);
}

std::vector<size_t> CallLedger::AnsweredLately(const std::vector<OutgoingRequest>& outgoing, int days,
                                               std::vector<AnsweredBefore>& shown, std::string& problem) {
    std::vector<size_t> answered;
    problem.clear();
    if (!kept() || days <= 0 || outgoing.empty()) return answered;
    // The cut-off is a time in seconds: 7 days reaches back 604800. The LL makes the product
    // 64-bit, since an int would overflow from 24856 days on.
    AnsweredRequests lately = AnsweredSince(m_path, EpochSeconds(m_clock.Wall()) - days * 86400LL);
    if (!lately.problem.empty()) {
        // The reading names the file it read; the message names it once, as the setting does.
        std::string why = lately.problem;
        if (why.starts_with(m_path + ": ")) why.erase(0, m_path.size() + 2);
        problem = "Inquiry ledger " + m_shown + " cannot be read: " + why;
        return answered;
    }
    // Requests match by the digest of their bytes, not by file or record number. Both lists grow
    // together, so entry k of shown describes request answered[k], provided the caller passes
    // shown in empty.
    for (size_t i = 0; i < outgoing.size(); ++i) {
        auto found = lately.by_digest.find(m_ledger.Digest(outgoing[i].bytes));
        if (found == lately.by_digest.end()) continue;
        answered.push_back(i);
        shown.push_back({outgoing[i].subject, found->second.time});
    }
    return answered;
}

std::string CallLedger::Write(const std::string& event, const std::string& subject, const std::string& detail,
                              bool sync) {
    if (!kept()) return "";
    std::string why = m_ledger.Append({event, m_operator, m_member, m_kind, subject, detail});
    // A failed append skips the sync, so the message gives the first cause.
    if (why.empty() && sync) why = m_ledger.Sync();
    return why.empty() ? "" : LedgerProblem(m_shown, why);
}

std::string CallLedger::Started(const std::string& port, const std::string& device) {
    m_started = true;
    return Write("call", "", port + " = " + device + ", krx " + kVersion);
}

std::string CallLedger::Purpose(const std::string& code) {
    return Write("purpose", code, "permissible purpose");
}

std::string CallLedger::Skipped(const OutgoingRequest& request, const AnsweredBefore& answered) {
    return Write(
        "skipped", request.subject,
        Where(request) + ", answered " + answered.time + ", digest " + m_ledger.Digest(request.bytes));
}

std::string CallLedger::RequestSent(const OutgoingRequest& request) {
    m_last_subject = request.subject;
    // Set before the write, so a reply is owed even if this write fails.
    m_reply_owed = true;
    return Write("request", request.subject, Where(request) + ", digest " + m_ledger.Digest(request.bytes));
}

std::string CallLedger::ReplyTaken(bool complete, const std::string& why, size_t bytes,
                                   const std::string& printer) {
    if (!m_reply_owed) return "";
    // Cleared first, so a second call for the same request writes nothing. A cut reply reads, for
    // example, "cut, the call was ended, 120 bytes, LPT1".
    m_reply_owed = false;
    std::string how = complete ? "complete" : "cut, " + why;
    return Write("reply", m_last_subject, how + ", " + std::to_string(bytes) + " bytes, " + printer, true);
}

std::string CallLedger::Ended(const std::string& how) {
    if (!m_started || m_ended) return "";
    // Set before the write, so a failed end is not tried again; the ledger is closed either way.
    m_ended = true;
    std::string why = Write("end", "", how, true);
    m_ledger.Close();
    return why;
}

}  // namespace krx
