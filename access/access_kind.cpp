/*
 * One table ties each access text to its kind and to the title, screen number and field count
 * shown for it; both lookups scan it, one by exact text, the other by kind.
 */
#include "access/access_kind.hpp"

namespace krx {
namespace {

struct KindEntry {
    const char* access;
    AccessKind kind;
    AccessKindScreen screen;
};

const KindEntry kKinds[] = {
    {"CREDIT", AccessKind::Credit, {"Access Credit Report", 4, 5}},
    {"DECODE", AccessKind::Decode, {"Access Decode Report", 5, 5}},
    {"SOCSEC", AccessKind::Socsec, {"Access Social Security Report", 6, 5}},
    {"ALL", AccessKind::All, {"Access All Data", 7, 5}},
    {"KSR", AccessKind::Ksr, {"Direct Terminal Access (KSR)", 8, 7}},
};

}  // namespace

std::optional<AccessKind> ParseAccessKind(std::string_view access) {
    for (const KindEntry& k : kKinds)
        if (access == k.access) return k.kind;
    return std::nullopt;
}

AccessKindScreen ScreenOf(AccessKind kind) {
    for (const KindEntry& k : kKinds)
        if (k.kind == kind) return k.screen;
    // Reached only by a value without a row; it gets the credit screen, 4 with 5 fields.
    return kKinds[0].screen;
}

}  // namespace krx
