// Which requests the ledger shows as answered lately: a request line followed, in its call, by a
// complete reply (its end-of-reply mark seen). The requests a call is about to send are looked up
// here by their keyed digest, so a consumer is not pulled twice by mistake; a cut reply does not
// count. The ledger is read from its end back only as far as the time asked for.
#pragma once
#include <map>
#include <string>
#include <string_view>

namespace krx {

// How the request and reply lines of the ledger name what they carry.
inline constexpr std::string_view kDigestWord = "digest ";
inline constexpr std::string_view kCompleteWord = "complete";

struct AnsweredRequest {
    std::string subject;  // as the request line gives it (masked)
    std::string time;     // of the complete reply, as the ledger writes times
};

struct AnsweredRequests {
    // By digest; the latest answer of each.
    std::map<std::string, AnsweredRequest> by_digest;
    // "" or "PATH: reason" when the ledger could not be read.
    std::string problem;
};

// The requests answered at or after `since` (seconds since 1970 UTC). A missing ledger has none.
AnsweredRequests AnsweredSince(const std::string& path, long long since);

// The digest a request or skipped line's detail names; "" when none.
std::string DigestIn(std::string_view detail);

}  // namespace krx
