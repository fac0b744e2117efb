// The credit inquiry's request lines: up to five built from one record of G.CLIENT (name, address,
// former address, employment, identification), each sent as it is and printed above the reply.
#pragma once
#include "access/call_state.hpp"
#include "commons/shared_state.hpp"

namespace krx {

// Fills SEGMENT(1..5) with the request lines of credit inquiry r (1-based); G.CLIENT is left as it
// was.
void BuildCreditRequest(const SharedState& G, int r, Segments& SEGMENT);

// A posted credit inquiry that gives at least one request line.
bool HasCreditRequests(const SharedState& G);

}  // namespace krx
