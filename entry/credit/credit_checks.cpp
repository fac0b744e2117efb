#include "entry/credit/credit_checks.hpp"

#include <algorithm>

#include "commons/text.hpp"

namespace krx {
namespace {

// The value of two characters read as a decimal number in which blanks are ignored.
double TwoCharValue(std::string two) {
    two.erase(std::remove(two.begin(), two.end(), ' '), two.end());
    return Val(two);
}

bool HasDigit(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The stored date in the form's eight positions MM/DD/YY. Trimming removed the blanks of an
// unfilled first month position (" 1/02/60" is stored as "1/02/60") and of unfilled year positions
// ("01/02/  " as "01/02/"); the "/" literals tell how many, so the positions are put back. A text
// not in that layout gets one "0" in front when it is shorter than eight characters.
std::string DatePositions(const std::string& stored) {
    size_t slash = stored.find('/');
    if (slash != std::string::npos && slash <= 2 && slash + 3 < stored.size() && stored[slash + 3] == '/') {
        std::string text = std::string(2 - slash, ' ') + stored;
        if (text.size() < 8) text.append(8 - text.size(), ' ');
        return text;
    }
    return stored.size() < 8 ? "0" + stored : stored;
}

}  // namespace

BirthDate ReadBirthDate(const std::string& stored) {
    std::string text = DatePositions(stored);
    BirthDate d;
    std::string month = text.substr(0, 2);
    std::string day = text.size() > 3 ? text.substr(3, 2) : "";
    std::string year = text.size() >= 2 ? text.substr(text.size() - 2) : text;
    d.month = TwoCharValue(month);
    d.day = TwoCharValue(day);
    d.year = TwoCharValue(year);
    d.year_has_digit = HasDigit(year);
    return d;
}

std::optional<CheckFailure> CheckCreditRecord(const ClientRecord& record) {
    const auto& f = record;
    if (f[1].empty()) return CheckFailure{1, "A last-name is required; Please enter one"};
    if (f[2].empty()) return CheckFailure{2, "A first-name is required; Please enter one"};
    if (!f[27].empty() && std::string("JI").find(f[27]) == std::string::npos)
        return CheckFailure{27, "Inquiry type must be J or I (Blank=I)"};
    if (f[16].empty()) return CheckFailure{16, "A city is required; Please enter one"};
    if (f[17].empty()) return CheckFailure{17, "A state is required; Please enter one"};
    if (!f[18].empty() && f[18].size() < 5) return CheckFailure{18, "A zip code must be 5 digits long"};
    if (!f[6].empty()) {
        BirthDate d = ReadBirthDate(f[6]);
        if (d.month < 1 || d.month > 12)
            return CheckFailure{6, "Month must be between 1 and 12; Please correct"};
        if (d.day < 1 || d.day > 31) return CheckFailure{6, "Day must fall between 1 and 31; Please correct"};
        // A year of 00 is a real year (2000); only a year left without digits is refused.
        if (!d.year_has_digit || d.year > 99)
            return CheckFailure{6, "Year must be greater than 0; Please correct"};
        // The bureau gets the age only in place of a birth date: with both, the age would be lost,
        // and both filled is how a four-digit year typed into the date's six positions ends up.
        if (!f[7].empty()) return CheckFailure{7, "Age is sent only without a birth date; clear one of them"};
    }
    return std::nullopt;
}

}  // namespace krx
