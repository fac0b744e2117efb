// The checks a credit inquiry passes when it is posted, in their order: the first that fails names
// its field and its message, and the rest are not run. Only the names, the inquiry type, the city,
// the state, the ZIP code, the date of birth and an age beside it are checked; everything else is
// taken as it is.
#pragma once
#include <optional>
#include <string>

#include "requests/request_files.hpp"

namespace krx {

struct CheckFailure {
    int field = 0;
    std::string message;
};

// Runs the checks on a stored record (fields trimmed, bare masks emptied).
std::optional<CheckFailure> CheckCreditRecord(const ClientRecord& record);

// Month, day and year of a stored date of birth as the checks read them (the text is not changed).
struct BirthDate {
    double month = 0, day = 0, year = 0;
    // The year's two positions hold at least one digit.
    bool year_has_digit = false;
};
BirthDate ReadBirthDate(const std::string& stored);

}  // namespace krx
