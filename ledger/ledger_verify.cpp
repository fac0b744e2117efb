#include "ledger/ledger_verify.hpp"

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ledger/ledger_key.hpp"
#include "ledger/ledger_line.hpp"
#include "ledger/ledger_mac.hpp"
#include "ledger/ledger_text.hpp"

namespace krx {
namespace {

bool IsChainValue(const std::string& text) {
    return text.size() == kChainHexDigits && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

class Checker {
  public:
    Checker(LedgerMac& mac, std::string shown) : m_mac(mac), m_shown(std::move(shown)) {}

    LedgerVerdict Run(std::string_view text, const std::optional<NotedChain>& noted);

  private:
    // The line read into record; "" or what is wrong with it.
    std::string Read(std::string_view line, bool ended, LedgerRecord& record);
    bool Follows(const std::string& previous, const LedgerRecord& record) {
        return m_mac.Chain(previous, record.cells) == record.chain;
    }
    void Broken(size_t number, const std::string& what) {
        m_verdict.check = LedgerCheck::Broken;
        m_verdict.fault = LedgerFault::Line;
        m_verdict.line = number;
        m_verdict.problem = m_shown + " line " + std::to_string(number) + " " + what;
        m_verdict.last_time = m_last_time;
    }
    // The noted event is not in the ledger, which ends before the line it would be on.
    void CutOff(size_t line, long long noted_event) {
        m_verdict.check = LedgerCheck::Broken;
        m_verdict.fault = LedgerFault::CutOff;
        m_verdict.line = line;
        m_verdict.problem = m_shown +
                            (m_verdict.events == 0 ? " holds no events"
                                                   : " ends at event " + std::to_string(m_verdict.events)) +
                            ": event " + std::to_string(noted_event) + ", noted earlier, was cut off the end";
    }

    LedgerMac& m_mac;
    std::string m_shown;
    LedgerVerdict m_verdict;
    // The time of the last event found intact.
    std::string m_last_time;
};

std::string Checker::Read(std::string_view line, bool ended, LedgerRecord& record) {
    if (!ended) return "is incomplete: its writing was cut short";
    if (!line.ends_with('\r')) return "does not end as the ledger ends its lines (CR LF)";
    line.remove_suffix(1);
    std::string wrong = ParseLedgerLine(line, record);
    return wrong.empty() ? "" : "is not a ledger line: " + wrong;
}

LedgerVerdict Checker::Run(std::string_view text, const std::optional<NotedChain>& noted) {
    m_verdict.check = LedgerCheck::Intact;
    LineCursor lines(text);
    std::string_view line;
    if (!lines.Next(line)) {  // an empty file: made, and nothing in it yet
        if (noted) CutOff(1, noted->event);
        return m_verdict;
    }
    if (!lines.ended() || std::string(line) + "\n" != kLedgerHeader) {
        Broken(1, "is not the ledger's header");
        return m_verdict;
    }
    std::string previous;
    long long expected = 1;
    bool noted_seen = false;
    LedgerRecord record, next;
    bool have = lines.Next(line);
    if (have) {
        std::string wrong = Read(line, lines.ended(), record);
        if (!wrong.empty()) {
            Broken(lines.number(), wrong);
            return m_verdict;
        }
    }
    while (have) {
        size_t number = lines.number();
        std::string_view after;
        bool have_next = lines.Next(after);
        // The line after, when it reads as a ledger line, tells an insertion or a swap from a change.
        std::string next_wrong = have_next ? Read(after, lines.ended(), next) : "";
        bool next_read = have_next && next_wrong.empty();
        if (!Follows(previous, record)) {
            if (next_read && Follows(next.chain, record) && Follows(previous, next))
                Broken(number, "and the line after it were swapped");
            else if (next_read && Follows(previous, next))
                Broken(number, "was inserted: the line after it follows on from the line before it");
            else if (record.sequence > expected)
                Broken(
                    number,
                    "comes after a removed line: event " + std::to_string(expected) +
                        (record.sequence - 1 > expected ? " to " + std::to_string(record.sequence - 1) : "") +
                        " is missing");
            else if (record.sequence < expected)
                Broken(number,
                       "was moved or inserted: event " + std::to_string(record.sequence) + " came earlier");
            else
                Broken(number, "was altered: its chain value does not match its cells");
            return m_verdict;
        }
        if (record.sequence != expected) {
            Broken(number, "is numbered " + std::to_string(record.sequence) + " where event " +
                               std::to_string(expected) + " should be");
            return m_verdict;
        }
        if (noted && noted->event == record.sequence) {
            noted_seen = true;
            if (record.chain != noted->chain) {
                Broken(number, "");
                m_verdict.fault = LedgerFault::NotedChain;
                m_verdict.problem = m_shown + " line " + std::to_string(number) + ", event " +
                                    std::to_string(record.sequence) +
                                    ", does not carry the chain value noted for it";
                return m_verdict;
            }
        }
        previous.swap(record.chain);
        m_verdict.events = record.sequence;
        m_last_time.swap(record.time);
        ++expected;
        if (have_next && !next_read) {
            Broken(lines.number(), next_wrong);
            return m_verdict;
        }
        have = have_next;
        std::swap(record, next);
    }
    m_verdict.last_chain = previous;
    m_verdict.last_time = m_last_time;
    if (noted && !noted_seen) CutOff(lines.number() + 1, noted->event);
    return m_verdict;
}

// A piece of the ledger's lines, checked on its own: each line needs only the chain value and number
// of the line before it, and those are in the file. The pieces are checked side by side, so a
// ledger of a million events is checked in well under a second on a machine of a few cores; a piece
// that finds anything amiss sends the whole ledger back to the Checker, which reads it in order and
// tells what happened to the first line at fault.
struct Piece {
    size_t begin = 0, end = 0;  // whole lines, from just after a line feed
    bool intact = true;
    long long last_sequence = 0;
    std::string last_chain, last_time;
    // The noted event, when it falls in this piece, and whether it carries the noted value.
    bool noted_found = false, noted_matches = false;
};

void CheckPieceWith(LedgerMac& mac, std::string_view text, size_t header_end,
                    const std::optional<NotedChain>& noted, Piece& piece) {
    LedgerRecord record;
    long long previous_sequence = 0;
    std::string previous;
    if (piece.begin > header_end) {
        size_t start = text.rfind('\n', piece.begin - 2) + 1;
        std::string_view before = text.substr(start, piece.begin - start - 2);
        if (!ParseLedgerLine(before, record).empty()) {
            piece.intact = false;
            return;
        }
        previous_sequence = record.sequence;
        previous.swap(record.chain);
    }
    LineCursor lines(text.substr(piece.begin, piece.end - piece.begin));
    std::string_view line;
    while (lines.Next(line)) {
        if (!lines.ended() || !line.ends_with('\r')) {
            piece.intact = false;
            return;
        }
        line.remove_suffix(1);
        if (!ParseLedgerLine(line, record).empty() || record.sequence != previous_sequence + 1 ||
            mac.Chain(previous, record.cells) != record.chain) {
            piece.intact = false;
            return;
        }
        if (noted && noted->event == record.sequence) {
            piece.noted_found = true;
            piece.noted_matches = record.chain == noted->chain;
        }
        previous_sequence = record.sequence;
        previous.swap(record.chain);
        piece.last_time.swap(record.time);
    }
    piece.last_sequence = previous_sequence;
    piece.last_chain = previous;
}

// A piece that cannot be checked (no HMAC) is left to the reading in order, which says why.
void CheckPiece(std::string_view text, size_t header_end, std::string_view key,
                const std::optional<NotedChain>& noted, Piece& piece) {
    try {
        LedgerMac mac(key);
        CheckPieceWith(mac, text, header_end, noted, piece);
    } catch (const std::runtime_error&) {
        piece.intact = false;
    }
}

// Whether the ledger is intact, found by pieces side by side; nothing when it is not, or when it is
// too small to be worth the threads (the Checker then reads it).
std::optional<LedgerVerdict> IntactBySides(std::string_view text, std::string_view key,
                                           const std::optional<NotedChain>& noted, unsigned cores) {
    constexpr size_t kWorthSplitting = 4 << 20;
    if (cores == 0) {
        if (text.size() < kWorthSplitting) return std::nullopt;
        cores = std::min(8u, std::thread::hardware_concurrency());
    }
    if (cores < 2 || !text.starts_with(kLedgerHeader)) return std::nullopt;
    size_t header_end = kLedgerHeader.size();
    std::vector<Piece> pieces(cores);
    size_t begin = header_end;
    for (unsigned i = 0; i < cores; ++i) {
        size_t end = text.size();
        if (i + 1 < cores) {
            size_t lf = text.find('\n', header_end + (text.size() - header_end) * (i + 1) / cores);
            end = lf == std::string_view::npos ? text.size() : std::max(begin, lf + 1);
        }
        pieces[i].begin = begin;
        pieces[i].end = end;
        begin = end;
    }
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < cores; ++i)
        workers.emplace_back(CheckPiece, text, header_end, key, std::cref(noted), std::ref(pieces[i]));
    CheckPiece(text, header_end, key, noted, pieces[0]);
    for (auto& w : workers) w.join();
    LedgerVerdict verdict;
    verdict.check = LedgerCheck::Intact;
    bool noted_found = false;
    for (const Piece& p : pieces) {
        if (!p.intact || (p.noted_found && !p.noted_matches)) return std::nullopt;
        noted_found = noted_found || p.noted_found;
        if (p.begin == p.end) continue;
        verdict.events = p.last_sequence;
        verdict.last_chain = p.last_chain;
        verdict.last_time = p.last_time;
    }
    if (noted && !noted_found) return std::nullopt;
    return verdict;
}

}  // namespace

std::optional<NotedChain> ParseNotedChain(const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 15) return std::nullopt;
    std::string number = text.substr(0, colon);
    if (number.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    NotedChain noted{std::stoll(number), text.substr(colon + 1)};
    if (noted.event < 1 || !IsChainValue(noted.chain)) return std::nullopt;
    return noted;
}

LedgerVerdict VerifyLedger(const std::string& path, const std::string& shown_path,
                           const VerifyOptions& options) {
    const std::optional<NotedChain>& noted = options.noted;
    LedgerVerdict verdict;
    // The ledger first: where no call has made one yet, that is what to say, not that its key is
    // missing too.
    LedgerText text;
    std::string why = text.Open(path);
    if (!why.empty()) {
        verdict.problem = why;
        return verdict;
    }
    std::string key_path = LedgerKeyPath(path);
    LedgerKeyRead key = ReadLedgerKey(key_path);
    if (key.key.empty()) {
        verdict.problem =
            "the ledger key " + key.problem + "; " + shown_path + " cannot be checked without it";
        return verdict;
    }
    try {
        std::optional<LedgerVerdict> intact = IntactBySides(text.text(), key.key, noted, options.pieces);
        LedgerMac mac(key.key);
        ForgetKey(key.key);
        if (intact) return *intact;
        return Checker(mac, shown_path).Run(text.text(), noted);
    } catch (const std::runtime_error& no_hash) {
        ForgetKey(key.key);
        verdict.problem = shown_path + " cannot be checked: " + no_hash.what();
        return verdict;
    }
}

}  // namespace krx
