/*
 * Checks a ledger's text on several threads and gives an Intact verdict, or nothing when it cannot
 * vouch for that. IntactBySides cuts the text after the header into stretches that end on line
 * feeds, and each thread fills in a Piece of its own. A stretch starts from the number and chain
 * of the line before it, which that line's own piece has to prove, so the verdict needs every
 * piece intact. It is put together in file order after the threads are joined.
 */
#include "ledger/intact_by_pieces.hpp"

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <vector>

#include "ledger/ledger_line.hpp"
#include "ledger/ledger_mac.hpp"
#include "ledger/ledger_text.hpp"

namespace krx {
namespace {

// A piece of the ledger's lines, checked on its own.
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
        // The byte at begin - 1 is the line feed of the line before, so the search starts one byte
        // earlier, and the length then leaves out that line's CR LF.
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
        // The parse comes first because it fills the cells and chain the other tests read. With no
        // line before it, the first event must be number 1.
        if (!ParseLedgerLine(line, record).empty() || record.sequence != previous_sequence + 1 ||
            mac.Chain(previous, record.cells) != record.chain) {
            piece.intact = false;
            return;
        }
        // Compared before the swap below takes the chain out of the record.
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
    // An exception that left a thread's function would end the program.
    try {
        LedgerMac mac(key);
        CheckPieceWith(mac, text, header_end, noted, piece);
    } catch (const std::runtime_error&) {
        piece.intact = false;
    }
}

}  // namespace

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
            // With a header of 100 bytes, a text of 1100 and 4 cores, the first search starts at
            // 100 + 1000 * 1 / 4 = 350. A line that spans two such marks leaves the later piece
            // empty.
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
        // An empty piece read no line and has no time, so it must not overwrite what an earlier
        // piece gave.
        if (p.begin == p.end) continue;
        verdict.events = p.last_sequence;
        verdict.last_chain = p.last_chain;
        verdict.last_time = p.last_time;
    }
    if (noted && !noted_found) return std::nullopt;
    return verdict;
}

}  // namespace krx
