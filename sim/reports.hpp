// The simulated bureau's answers to requests, built from what it received: a credit report naming
// the consumer and the identification sent, with trade lines; the names and addresses found for a
// social security number (DTEC); a subscriber's name and address for a decode code; an
// acknowledgement for anything else (text typed in terminal mode). Every answer but the decode
// opening's ends with the end-of-reply mark CTRL-Q. The same request always gets the same report.
#pragma once
#include <string>

#include "sim/config.hpp"

namespace krx::sim {

// The reply to one request: its text up to the end-of-request mark, without it.
std::string BureauReply(const std::string& request, const Config& config);

}  // namespace krx::sim
