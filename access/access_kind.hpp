// The access kind of a call, read once from G.ACCESS (the text the programs hand over, which the
// FATAL ERROR message shows as it is), and what the access program shows for each kind.
#pragma once
#include <optional>
#include <string_view>

namespace krx {

enum class AccessKind {
    Credit,  // "CREDIT": the credit inquiries
    Decode,  // "DECODE": the subscriber decode requests, inside the decode opening and closing
    Socsec,  // "SOCSEC": the DTEC requests
    All,     // "ALL": all three
    Ksr,     // "KSR": terminal mode
};

// The kind G.ACCESS names; none for any other text (lower case included).
std::optional<AccessKind> ParseAccessKind(std::string_view access);

struct AccessKindScreen {
    const char* title;  // the framed title
    int screen;         // its screen number
    int fields;         // the access form's fields: 5, or 7 for terminal mode
};
AccessKindScreen ScreenOf(AccessKind kind);

}  // namespace krx
