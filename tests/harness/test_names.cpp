/*
 * Turns free text and key codes into names for parameterized tests, in which GoogleTest takes only
 * letters, digits and underscores.
 */
#include "tests/harness/test_names.hpp"

#include <cctype>

namespace krx::test {

std::string TestName(std::string_view text) {
    std::string name;
    // The cast matters: isalnum is undefined for a negative char.
    for (char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name.empty() ? "_" : name;
}

std::string KeyTestName(const std::string& key) {
    // A zero byte and a scan code stand for a key without a character.
    if (key.size() == 2 && key[0] == '\0') {
        int scan = static_cast<unsigned char>(key[1]);
        // 59 gives F1 and 68 gives F10.
        if (scan >= 59 && scan <= 68) return "F" + std::to_string(scan - 58);
        switch (scan) {
            case 71:
                return "Home";
            case 72:
                return "Up";
            case 75:
                return "Left";
            case 77:
                return "Right";
            case 79:
                return "End";
            case 80:
                return "Down";
            case 82:
                return "Insert";
            case 83:
                return "Delete";
            default:
                return "Scan" + std::to_string(scan);
        }
    }
    std::string name = "Key";
    // "a" becomes "Key_a", and a carriage return "Key_13".
    for (char c : key)
        name += std::isalnum(static_cast<unsigned char>(c))
                    ? "_" + std::string(1, c)
                    : "_" + std::to_string(static_cast<unsigned char>(c));
    return name;
}

}  // namespace krx::test
