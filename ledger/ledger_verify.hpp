// Checking a ledger with its key: the header, the form of every line, the numbers in order and the
// chain unbroken. The first line at fault is named with what most likely happened to it: altered (a
// cell or its chain value changed), inserted (the line after it follows on from the line before
// it), removed before it (its number skips), moved (two lines swapped, or a number out of place).
// Lines cut off the end leave an intact ledger; they show against the number of events and last
// chain value noted at an earlier check.
//
// A line cut short by a power cut (cut_line.hpp) lost its event's record, but not the ledger's
// chain: each one is named, and the check goes on from the last whole line before it, which the
// line after it must follow on from. A line only passes for cut short when it has the shape of one
// and that line follows; one shortened by hand is named as such, and so is every fault after it.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace krx {

enum class LedgerCheck {
    Intact,
    CutShort,    // every line checks but the lines cut short, which are named
    Broken,      // a line altered, removed, inserted, moved or not in the ledger's form
    CannotTell,  // the key or the ledger cannot be read
};

// What a broken ledger's problem is about.
enum class LedgerFault {
    None,
    Line,        // the line named: altered, inserted, moved, after a removed line, or not in form
    NotedChain,  // the noted event, in the chain, but with another chain value than the noted one
    CutOff,      // the noted event is past the end
};

// A line cut short while it was written.
struct CutShortLine {
    size_t line = 0;
    // The number it was written with: one more than the line before it, whole or cut.
    long long event = 0;
    // Whether its number cell is there whole; otherwise the number is known by its place.
    bool number_shown = false;
    // The event after it has the same number: written before the writer numbered on after a cut line.
    bool number_taken_again = false;
};

struct LedgerVerdict {
    LedgerCheck check = LedgerCheck::CannotTell;
    LedgerFault fault = LedgerFault::None;
    // The number of the last event found intact (before the line at fault, when one is; the events
    // up to it are intact but for those cut short) and its time.
    long long events = 0;
    std::string last_time;
    std::string last_chain;
    // The first line at fault (the header is line 1); 0 when none is.
    size_t line = 0;
    // What is wrong, in a sentence naming the file and the line; "" when intact.
    std::string problem;
    // The lines cut short, in file order (before the line at fault, when one is).
    std::vector<CutShortLine> cut_short;
};

// "LEDGER.CSV line 35, event 34, is incomplete: its writing was cut short"
std::string CutShortText(const std::string& shown_path, const CutShortLine& cut);

// An event number and its chain value as noted at an earlier check ("1234:3f9a...").
struct NotedChain {
    long long event = 0;
    std::string chain;
};
std::optional<NotedChain> ParseNotedChain(const std::string& text);

struct VerifyOptions {
    // The event of that number must still be there and carry the value noted for it.
    std::optional<NotedChain> noted;
    // Pieces checked side by side: 0, one per core for a ledger of more than a few megabytes; 1, the
    // whole ledger in order.
    unsigned pieces = 0;
};

// Checks the ledger at path with the key beside it (LEDGER.KEY); shown_path names it in the problem.
LedgerVerdict VerifyLedger(const std::string& path, const std::string& shown_path,
                           const VerifyOptions& options = {});

}  // namespace krx
