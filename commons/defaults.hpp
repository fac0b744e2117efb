// The defaults record as types: Defaults, what the programs decide on and send, read from the named
// values of the shared state (which DEFAULT.DAT fills); DefaultsRefusal, a stored value the read took
// as empty because the defaults editor would not have taken it.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace krx {

// A value of DEFAULT.DAT that was taken as empty.
struct DefaultsRefusal {
    size_t line = 0;      // 1 to 12
    std::string setting;  // its meaning: "member number"
    std::string value;    // as the file holds it, blanks trimmed
    std::string why;      // "holds a control character (code 19)"
    // The first character outside 32..126 the value holds, -1 for none.
    int character = -1;
};

struct Defaults {
    std::string member;       // line 1, as the access form starts with it and the log-in sends it
    std::string phone;        // line 2, dialled
    std::string access_type;  // line 3, sent at the end of the log-in
    std::string port;         // line 4: n of the port COMn, as the settings and the messages name it
    // Line 5: 0 for the screen, 1 to 9 for LPT1 to LPT9; none when it is neither.
    std::optional<int> printer;
    bool auto_dial = false;      // line 6 is "Y": the modem dials
    std::string baud;            // line 7, as the port is opened with it and the progress line shows it
    double timeout_seconds = 0;  // line 8: how long the bureau has to answer a log-in or decode opening
    std::string dial_type;       // line 9, after "AT D" in the dial command
    int attempts = 0;            // line 10: dials and log-in attempts
    double pause_seconds = 0;    // line 11: how long a message stays on the status line
    // The values the last reading of DEFAULT.DAT took as empty, and why.
    std::vector<DefaultsRefusal> refused;
};

}  // namespace krx
