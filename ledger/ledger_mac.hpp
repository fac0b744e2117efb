// The keyed hashes of the ledger, HMAC-SHA-256 with the office's ledger key, in lower-case hex:
// the chain value of each line (over the previous line's chain value, a comma, and the line's own
// cells as they stand in the file, up to the comma before the chain value) and the digest of a
// request (over the label "request", a line feed, and its bytes as they went on the line). A chain
// input starts with hex or a comma, a digest's with its label, so the one never passes for the other.
#pragma once
#include <string>
#include <string_view>

namespace krx {

class LedgerMac {
  public:
    // key: the 32 bytes of LEDGER.KEY (copied; the copy is wiped when the object goes).
    explicit LedgerMac(std::string_view key);
    ~LedgerMac();
    LedgerMac(const LedgerMac&) = delete;
    LedgerMac& operator=(const LedgerMac&) = delete;

    // previous: the chain value of the line before ("" before the first event).
    std::string Chain(std::string_view previous, std::string_view cells);
    std::string Digest(std::string_view request_bytes);

  private:
    // The hash of a, b and c one after the other.
    std::string Mac(std::string_view a, std::string_view b, std::string_view c);

    struct Context;
    Context* m_context;
};

}  // namespace krx
