/*
 * Turns loaded client records and list entries into request records without sending anything.
 * OutgoingRequests picks the sources by access kind, skips blank ones and hands the rest to
 * CreditRequestOf or ListRequestOf, which pair the line bytes with a masked subject. The shared
 * state is only read.
 */
#include "access/outgoing_requests.hpp"

#include "access/credit_request.hpp"
#include "ledger/ssn_mask.hpp"
#include "requests/request_files.hpp"

namespace krx {

std::string CreditRequestBytes(const Segments& SEGMENT) {
    std::string bytes;
    // Empty lines leave no stray carriage return: "A", "", "B" gives A, CR, B, CR, then CTRL-S.
    for (int k = 1; k <= 5; ++k)
        if (!SEGMENT[k].empty()) bytes += SEGMENT[k] + '\r';
    return bytes + kCtrlS;
}

std::string ListRequestBytes(const std::string& line) { return line + kCtrlS + '\r'; }

namespace {

// "DOE JOHN XXX-XX-6789": last name, first name, the masked number, as far as they are given.
std::string CreditSubject(const std::string& last, const std::string& first, const std::string& ssn) {
    std::string subject;
    for (const std::string& part : {last, first, MaskSsn(ssn)}) {
        std::string shown = part;
        StripControls(shown);
        Trim(shown);
        if (!shown.empty()) subject += (subject.empty() ? "" : " ") + shown;
    }
    return subject;
}

}  // namespace

OutgoingRequest CreditRequestOf(const SharedState& G, int r, const Segments& SEGMENT) {
    const auto& record = G.CLIENT[static_cast<size_t>(r)];
    return {RequestType::Credit, G.CLIENTFILE, r, CreditSubject(record[1], record[2], record[5]),
            CreditRequestBytes(SEGMENT)};
}

// Both tags are five characters long, so one cut serves both: "DTEC-123-45-6789." has 17
// characters, and 11 from position 5 give the number. The line must hold at least the tag and the
// full stop, or the length would wrap.
OutgoingRequest ListRequestOf(RequestType type, const SharedState& G, int i, const std::string& line) {
    bool dtec = type == RequestType::Dtec;
    // The value between the tag ("DTEC-", "ARDT-") and the full stop.
    std::string value = line.substr(5, line.size() - 6);
    return {type, dtec ? G.SOCSECFILE : G.DECODEFILE, i, dtec ? MaskSsn(value) : value,
            ListRequestBytes(line)};
}

std::vector<OutgoingRequest> OutgoingRequests(AccessKind kind, const SharedState& G) {
    using enum AccessKind;
    std::vector<OutgoingRequest> out;
    if (kind == Credit || (kind == All && G.CLIENTLOADED)) {
        Segments SEGMENT;
        for (int r = 1; r <= PostedClients(G); ++r) {
            BuildCreditRequest(G, r, SEGMENT);
            // With all five lines empty, the bytes would be a lone end-of-request mark, so the
            // record is passed over.
            bool any = false;
            for (int k = 1; k <= 5; ++k) any = any || !SEGMENT[k].empty();
            if (any) out.push_back(CreditRequestOf(G, r, SEGMENT));
        }
    }
    // Blank entries are skipped but not renumbered: with only 1 and 3 filled, the records are 1
    // and 3.
    auto list = [&](RequestType type, const std::array<std::string, 16>& entries, const char* tag) {
        for (int i = 1; i <= kListEntries; ++i) {
            std::string value = entries[static_cast<size_t>(i)];
            StripControls(value);
            if (!value.empty()) out.push_back(ListRequestOf(type, G, i, tag + value + "."));
        }
    };
    if (kind == Socsec || kind == All) list(RequestType::Dtec, G.SOCSEC, "DTEC-");
    if (kind == Decode || kind == All) list(RequestType::Decode, G.DECODE, "ARDT-");
    return out;
}

}  // namespace krx
