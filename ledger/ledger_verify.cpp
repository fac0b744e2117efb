#include "ledger/ledger_verify.hpp"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "ledger/cut_line.hpp"
#include "ledger/intact_by_pieces.hpp"
#include "ledger/ledger_key.hpp"
#include "ledger/ledger_line.hpp"
#include "ledger/ledger_mac.hpp"
#include "ledger/ledger_text.hpp"

namespace krx {
namespace {

bool IsChainValue(const std::string& text) {
    return text.size() == kChainHexDigits && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// "line 34", or "the header" for line 1.
std::string LineName(size_t number) { return number == 1 ? "the header" : "line " + std::to_string(number); }

class Checker {
  public:
    Checker(LedgerMac& mac, std::string shown) : m_mac(mac), m_shown(std::move(shown)) {}

    LedgerVerdict Run(std::string_view text, const std::optional<NotedChain>& noted);

  private:
    // The line read into record; "" or what is wrong with it.
    std::string Read(std::string_view line, bool ended, LedgerRecord& record);
    // Whether the line is one cut short while it was written as event number: closed off with CR LF
    // by the writer after it, or (ended false) the last bytes of the file, not closed off yet.
    static bool IsCut(std::string_view line, bool ended, long long number) {
        if (ended && !line.ends_with('\r')) return false;
        if (ended) line.remove_suffix(1);
        if (IsCutShortLine(line, number)) return true;
        // At the end, a line written up to its line end and no further.
        LedgerRecord whole;
        return !ended && ParseLedgerLine(line, whole).empty() && whole.sequence == number;
    }
    bool Follows(const std::string& previous, const LedgerRecord& record) {
        return m_mac.Chain(previous, record.cells) == record.chain;
    }
    // The line at fault; the lines cut short before it are named with it.
    void Broken(size_t number, const std::string& what) {
        m_verdict.check = LedgerCheck::Broken;
        m_verdict.fault = LedgerFault::Line;
        m_verdict.line = number;
        m_verdict.problem = m_shown + " line " + std::to_string(number) + " " + what;
        m_verdict.last_time = m_last_time;
        TakeCutLines();
    }
    // The lines that look cut short, when the whole line after them (number) does not follow on from
    // the line before them: one of them was shortened by hand, or the line after altered.
    void NotCutShort(size_t number) {
        size_t first = m_pending.front().line, last = m_pending.back().line;
        m_pending.clear();
        std::string after = "line " + std::to_string(number), before = LineName(first - 1);
        Broken(first, "");
        m_verdict.problem =
            first == last ? m_shown + " line " + std::to_string(first) + " looks cut short, but " + after +
                                " after it does not follow on from " + before + ": line " +
                                std::to_string(first) + " was shortened by hand, or " + after + " was altered"
                          : m_shown + " lines " + std::to_string(first) + " to " + std::to_string(last) +
                                " look cut short, but " + after + " after them does not follow on from " +
                                before + ": one of them was shortened by hand, or " + after + " was altered";
    }
    // The whole line after them follows on, but is numbered as if one of them had not been written.
    void CutShortInserted(size_t number, long long sequence) {
        size_t first = m_pending.front().line, last = m_pending.back().line;
        m_pending.clear();
        std::string after = "line " + std::to_string(number) + ", which follows on from " +
                            LineName(first - 1) + ", is numbered " + std::to_string(sequence);
        Broken(first, "");
        m_verdict.problem =
            first == last ? m_shown + " line " + std::to_string(first) +
                                " was inserted: it looks cut short, but " + after + " as if it were not there"
                          : m_shown + " lines " + std::to_string(first) + " to " + std::to_string(last) +
                                " look cut short, but " + after + ": one of them was inserted";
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
    void TakeCutLines() {
        m_verdict.cut_short.insert(m_verdict.cut_short.end(), m_pending.begin(), m_pending.end());
        m_pending.clear();
    }

    LedgerMac& m_mac;
    std::string m_shown;
    LedgerVerdict m_verdict;
    // The time of the last event found intact.
    std::string m_last_time;
    // The lines cut short since the last whole line: the next whole line must follow on from it.
    std::vector<CutShortLine> m_pending;
};

std::string Checker::Read(std::string_view line, bool ended, LedgerRecord& record) {
    if (!ended) {
        std::string wrong =
            ParseLedgerLine(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line, record);
        return wrong.empty() ? "is incomplete: it has no line end" : "is not a ledger line: " + wrong;
    }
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
    // The number the next line was written with: a line cut short took one too.
    long long expected = 1;
    bool noted_seen = false;
    LedgerRecord record, next;
    bool have = lines.Next(line);
    std::string wrong = have ? Read(line, lines.ended(), record) : "";
    while (have) {
        size_t number = lines.number();
        if (!wrong.empty()) {
            if (!IsCut(line, lines.ended(), expected)) {
                Broken(number, wrong);
                return m_verdict;
            }
            m_pending.push_back({number, expected, CutLineShowsNumber(line), false});
            ++expected;
            have = lines.Next(line);
            wrong = have ? Read(line, lines.ended(), record) : "";
            continue;
        }
        std::string_view after;
        bool have_next = lines.Next(after);
        // The line after, when it reads as a ledger line, tells an insertion or a swap from a change.
        std::string next_wrong = have_next ? Read(after, lines.ended(), next) : "";
        bool next_read = have_next && next_wrong.empty();
        // Before it numbered on after a cut line, the writer gave the next event the cut one's number.
        bool taken_again = m_pending.size() == 1 && record.sequence == m_pending[0].event;
        if (!Follows(previous, record)) {
            if (next_read && Follows(next.chain, record) && Follows(previous, next))
                Broken(number, "and the line after it were swapped");
            else if (next_read && Follows(previous, next))
                Broken(number, "was inserted: the line after it follows on from the line before it");
            else if (!m_pending.empty() && (record.sequence == expected || taken_again))
                NotCutShort(number);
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
        if (record.sequence != expected && !taken_again) {
            if (!m_pending.empty() && record.sequence < expected)
                CutShortInserted(number, record.sequence);
            else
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
        if (taken_again) m_pending[0].number_taken_again = true;
        TakeCutLines();  // this line follows on from the one before them
        previous.swap(record.chain);
        m_verdict.events = record.sequence;
        m_last_time.swap(record.time);
        expected = record.sequence + 1;
        have = have_next;
        line = after;
        wrong = next_wrong;
        std::swap(record, next);
    }
    TakeCutLines();  // cut short at the end: nothing after them to follow on
    m_verdict.last_chain = previous;
    m_verdict.last_time = m_last_time;
    if (!m_verdict.cut_short.empty()) m_verdict.check = LedgerCheck::CutShort;
    if (noted && !noted_seen) {
        auto& cuts = m_verdict.cut_short;
        auto cut = std::find_if(cuts.begin(), cuts.end(),
                                [&](const CutShortLine& c) { return c.event == noted->event; });
        if (cut != cuts.end()) {
            size_t at = cut->line;
            cuts.erase(cut);
            Broken(at, "");
            m_verdict.problem = m_shown + " line " + std::to_string(at) + ", event " +
                                std::to_string(noted->event) +
                                ", noted earlier, is cut short: it was whole when its chain value was noted";
            return m_verdict;
        }
        CutOff(lines.number() + 1, noted->event);
    }
    return m_verdict;
}

}  // namespace

std::string CutShortText(const std::string& shown_path, const CutShortLine& cut) {
    std::string event = std::to_string(cut.event);
    return shown_path + " line " + std::to_string(cut.line) + ", event " + event +
           (cut.number_shown ? "" : " by its place") + ", is incomplete: its writing was cut short" +
           (cut.number_taken_again ? ", and the event after it was numbered " + event + " again" : "");
}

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
