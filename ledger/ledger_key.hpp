// The office's ledger key: 32 random bytes in LEDGER.KEY beside the ledger, readable by its owner
// only, made with the ledger and never through a symbolic link. Every hash in the ledger is keyed
// with it (ledger_mac.hpp): whoever edits a line cannot work out the chain value that would hide the
// change, and a request's digest cannot be matched against every possible social security number.
#pragma once
#include <cstddef>
#include <string>

namespace krx {

inline constexpr size_t kLedgerKeyBytes = 32;

// LEDGER.KEY in the folder of the ledger.
std::string LedgerKeyPath(const std::string& ledger_path);

struct LedgerKeyRead {
    std::string key;  // the 32 bytes; empty when it could not be read
    // "PATH: reason" when it could not be read; missing says the file is not there at all.
    std::string problem;
    bool missing = false;
};

// The key in the file; a file that is not 32 bytes, not a regular file or a link is refused.
LedgerKeyRead ReadLedgerKey(const std::string& path);

// Makes a new key file (never over an existing one) and returns its key, or the problem.
LedgerKeyRead CreateLedgerKey(const std::string& path);

// Overwrites the key's bytes before it is let go.
void ForgetKey(std::string& key);

}  // namespace krx
