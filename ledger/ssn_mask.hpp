// Social security numbers shown only by their last four digits, the way consumer-reporting rules
// ask wherever the whole number is not needed: "123-45-6789" as "XXX-XX-6789".
#pragma once
#include <string>
#include <string_view>

namespace krx {

// "XXX-XX-" and the last four digits of the number ("" for a value without digits).
std::string MaskSsn(std::string_view ssn);

// Every number in the text written as 999-99-9999 (and not part of a longer run of digits) masked.
std::string MaskSsnsIn(std::string text);

}  // namespace krx
