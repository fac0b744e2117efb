// The call's part in the inquiry ledger (ledger/ledger.hpp): the ledger opened before the port
// opens, so that no report is bought unrecorded; the look-up of the requests answered lately; and
// the call's events, each with the operator's initials, the member number and the kind of call:
//
//   call      COM1 = tls:gateway:4001, krx 1.11        purpose   EMPL
//   request   CLIENT.DAT record 2, digest 9b1f...       skipped   CLIENT.DAT record 1, answered ...
//   reply     complete, 812 bytes, LPT1                 end       hung up
//
// A request is written just before its first byte goes on the line; its digest is the keyed hash of
// its bytes (outgoing_requests.hpp), never of the log-in. The ledger is written to the disk at each
// reply and at the end. With no ledger set (LEDGER empty) nothing is written and nothing refused.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "access/outgoing_requests.hpp"
#include "access/resend_question.hpp"
#include "ledger/ledger.hpp"

namespace krx {

// Where a call's output goes, as the ledger names it: "screen" for printer 0, else "LPT1" ...
std::string PrinterName(std::optional<int> printer);

class CallLedger {
  public:
    // path: the ledger file ("" for none); shown: its name in messages (the setting's value).
    CallLedger(std::string path, std::string shown, Clock& clock);

    bool kept() const { return !m_path.empty(); }
    // Its name in messages, which a message too wide for its row shortens first.
    const std::string& shown() const { return m_shown; }

    // Opens the ledger for a call with these log-in values. "" or the message that stops the call:
    // "Inquiry ledger LEDGER.CSV cannot be written: Permission denied".
    std::string Open(const std::string& operator_initials, const std::string& member,
                     const std::string& kind);

    // The requests of `outgoing` (by index) that had a complete reply within `days` days, each with
    // what the question shows of it. problem: "" or the message that stops the call.
    std::vector<size_t> AnsweredLately(const std::vector<OutgoingRequest>& outgoing, int days,
                                       std::vector<AnsweredBefore>& shown, std::string& problem);

    // The events. Each returns "" or the message for a ledger that cannot be written.
    std::string Started(const std::string& port, const std::string& device);
    std::string Purpose(const std::string& code);
    std::string Skipped(const OutgoingRequest& request, const AnsweredBefore& answered);
    std::string RequestSent(const OutgoingRequest& request);
    // The reply to the last request sent: complete, or cut (why: "the connection was lost"), its
    // size and where it was printed ("LPT1", "screen").
    std::string ReplyTaken(bool complete, const std::string& why, size_t bytes, const std::string& printer);
    // Once per call; a later end adds nothing.
    std::string Ended(const std::string& how);

  private:
    std::string Write(const std::string& event, const std::string& subject, const std::string& detail,
                      bool sync = false);

    std::string m_path, m_shown;
    Ledger m_ledger;
    Clock& m_clock;
    std::string m_operator, m_member, m_kind;
    std::string m_last_subject;
    bool m_reply_owed = false;  // a request was sent and its reply not yet recorded
    bool m_started = false, m_ended = false;
};

}  // namespace krx
