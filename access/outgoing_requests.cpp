#include "access/outgoing_requests.hpp"

#include "access/credit_request.hpp"
#include "ledger/ssn_mask.hpp"
#include "requests/request_files.hpp"

namespace krx {

std::string CreditRequestBytes(const Segments& SEGMENT) {
    std::string bytes;
    for (int k = 1; k <= 5; ++k)
        if (!SEGMENT[k].empty()) bytes += SEGMENT[k] + '\r';
    return bytes + kCtrlS;
}

std::string ListRequestBytes(const std::string& line) { return line + kCtrlS + '\r'; }

std::string CreditSubject(const SharedState& G, int r) {
    const auto& record = G.CLIENT[static_cast<size_t>(r)];
    std::string subject;
    for (const std::string& part : {record[1], record[2], MaskSsn(record[5])}) {
        std::string shown = part;
        StripControls(shown);
        Trim(shown);
        if (!shown.empty()) subject += (subject.empty() ? "" : " ") + shown;
    }
    return subject;
}

std::vector<OutgoingRequest> OutgoingRequests(const SharedState& G) {
    std::vector<OutgoingRequest> out;
    const std::string& kind = G.ACCESS;
    if (kind == "CREDIT" || (kind == "ALL" && G.CLIENTLOADED)) {
        Segments SEGMENT;
        for (int r = 1; r <= PostedClients(G); ++r) {
            BuildCreditRequest(G, r, SEGMENT);
            bool any = false;
            for (int k = 1; k <= 5; ++k) any = any || !SEGMENT[k].empty();
            if (any)
                out.push_back(
                    {RequestType::Credit, G.CLIENTFILE, r, CreditSubject(G, r), CreditRequestBytes(SEGMENT)});
        }
    }
    auto list = [&](RequestType type, const std::string& file, const std::array<std::string, 16>& entries,
                    const char* tag) {
        for (int i = 1; i <= kListEntries; ++i) {
            std::string value = entries[static_cast<size_t>(i)];
            StripControls(value);
            if (value.empty()) continue;
            std::string subject = type == RequestType::Dtec ? MaskSsn(value) : value;
            out.push_back({type, file, i, subject, ListRequestBytes(tag + value + ".")});
        }
    };
    if (kind == "SOCSEC" || kind == "ALL") list(RequestType::Dtec, G.SOCSECFILE, G.SOCSEC, "DTEC-");
    if (kind == "DECODE" || kind == "ALL") list(RequestType::Decode, G.DECODEFILE, G.DECODE, "ARDT-");
    return out;
}

}  // namespace krx
