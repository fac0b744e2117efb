/*
 * Masks social security numbers, either a lone value cut to its last digits or those found in
 * running text, whose length stays the same.
 */
#include "ledger/ssn_mask.hpp"

namespace krx {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text holds 999-99-9999 at `at`.
bool SsnAt(std::string_view text, size_t at) {
    static constexpr std::string_view kPicture = "999-99-9999";
    if (at + kPicture.size() > text.size()) return false;
    for (size_t i = 0; i < kPicture.size(); ++i)
        if (kPicture[i] == '9' ? !IsDigit(text[at + i]) : text[at + i] != '-') return false;
    return true;
}

}  // namespace

std::string MaskSsn(std::string_view ssn) {
    std::string digits;
    for (char c : ssn)
        if (IsDigit(c)) digits += c;
    if (digits.empty()) return "";
    return "XXX-XX-" + digits.substr(digits.size() > 4 ? digits.size() - 4 : 0);
}

std::string MaskSsnsIn(std::string text) {
    for (size_t at = 0; at + 11 <= text.size(); ++at) {
        if (!SsnAt(text, at)) continue;
        // In 1234-56-7890 the picture fits from the 2, but the digit before it shows a longer run,
        // which is left alone.
        bool alone =
            (at == 0 || !IsDigit(text[at - 1])) && (at + 11 == text.size() || !IsDigit(text[at + 11]));
        if (!alone) continue;
        text.replace(at, 6, "XXX-XX");
        // With the loop's own step this passes all 11 characters.
        at += 10;
    }
    return text;
}

}  // namespace krx
