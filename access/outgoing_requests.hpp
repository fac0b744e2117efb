// The requests a call of the access kind will send, in the order it sends them, each with the bytes
// it puts on the line and the consumer it concerns in masked form: what the inquiry ledger records
// of a request and what the look-up before the call compares with the ledger. The sending itself
// builds its bytes with the same routines, so a request's digest before the call and as it is sent
// are of the same bytes.
#pragma once
#include <string>
#include <vector>

#include "access/call_state.hpp"
#include "commons/shared_state.hpp"

namespace krx {

enum class RequestType { Credit, Dtec, Decode };

struct OutgoingRequest {
    RequestType type = RequestType::Credit;
    // The request file as the programs name it ("B:CLIENT.DAT") and the record or entry, from 1.
    std::string file;
    int record = 0;
    // "DOE JOHN XXX-XX-6789"; a DTEC search's masked number; a decode request's subscriber code.
    std::string subject;
    // Exactly what goes on the line, line ends and end-of-request mark included. It never holds
    // the security code: that goes only in the log-in.
    std::string bytes;
};

// The bytes of a credit inquiry: each line of SEGMENT that is not empty with its carriage return,
// then the end-of-request mark.
std::string CreditRequestBytes(const Segments& SEGMENT);
// The bytes of a DTEC or decode request line ("DTEC-123-45-6789."): the line, CTRL-S, CR.
std::string ListRequestBytes(const std::string& line);

// Credit inquiry r (1-based) with its request lines SEGMENT as BuildCreditRequest made them.
OutgoingRequest CreditRequestOf(const SharedState& G, int r, const Segments& SEGMENT);
// Entry i (1-based) of SOCSEC.DAT or DECODE.DAT as the line it goes as ("DTEC-123-45-6789.").
OutgoingRequest ListRequestOf(RequestType type, const SharedState& G, int i, const std::string& line);

// Every request a call of the kind sends, in its order (none for terminal mode).
std::vector<OutgoingRequest> OutgoingRequests(AccessKind kind, const SharedState& G);

}  // namespace krx
