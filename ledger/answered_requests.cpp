#include "ledger/answered_requests.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "ledger/ledger_line.hpp"
#include "ledger/ledger_text.hpp"
#include "ledger/ledger_time.hpp"

namespace krx {
namespace {

// Lines are appended in the order of time, but the office clock may have been set back a little
// between calls: the reading goes a day further back than asked before it stops.
constexpr long long kClockSlack = 86400;

}  // namespace

std::string DigestIn(std::string_view detail) {
    size_t at = detail.find(kDigestWord);
    if (at == std::string_view::npos) return "";
    std::string_view digest = detail.substr(at + kDigestWord.size(), kChainHexDigits);
    if (digest.size() != kChainHexDigits ||
        digest.find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return "";
    return std::string(digest);
}

AnsweredRequests AnsweredSince(const std::string& path, long long since) {
    AnsweredRequests answered;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) return answered;
    LedgerText text;
    answered.problem = text.Open(path);
    if (!answered.problem.empty()) return answered;

    ReverseLineCursor lines(text.text());
    LedgerRecord record;
    // Read backwards, a reply comes before the request it answers.
    bool reply_complete = false;
    std::string reply_time;
    std::string_view line;
    while (lines.Next(line)) {
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!ParseLedgerLine(line, record).empty()) {
            reply_complete = false;
            continue;  // the header, or a line verify will name
        }
        std::optional<long long> when = ParseLedgerTime(record.time);
        if (when && *when < since - kClockSlack) break;
        const std::string& event = record.event.event;
        if (event == "reply") {
            reply_complete = record.event.detail.starts_with(kCompleteWord) && when && *when >= since;
            reply_time = record.time;
        } else if (event == "request") {
            std::string digest = DigestIn(record.event.detail);
            if (reply_complete && !digest.empty() && !answered.by_digest.count(digest))
                answered.by_digest[digest] = {record.event.subject, reply_time};
            reply_complete = false;
        } else if (event == "call" || event == "end") {
            reply_complete = false;
        }
    }
    return answered;
}

}  // namespace krx
