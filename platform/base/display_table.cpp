#include "platform/base/display_table.hpp"

#include <cstring>

namespace krx {

CtrlNames BuildCtrlNames() {
    CtrlNames t;
    for (int c = 32; c <= 126; ++c) t[c] = std::string(1, static_cast<char>(c));
    for (int c = 1; c <= 26; ++c) t[c] = std::string("{CTRL ") + static_cast<char>(c + 64) + "}";
    t[0] = t[8] = t[10] = t[127] = "";
    t[13] = "\r";
    t[27] = "{esc}";
    t[28] = "{FS}";
    t[29] = "{GS}";
    t[30] = "{RS}";
    t[31] = "{US}";
    return t;
}

// In place: no second buffer is left behind holding what the text held (a log-in text echoed back).
void StripControls(std::string& text) {
    size_t kept = 0;
    for (char c : text) {
        auto code = static_cast<unsigned char>(c);
        if (code >= 32 && code <= 126) text[kept++] = c;
    }
    text.resize(kept);
}

// Most received text is shown as it is: the text is left alone up to the first character whose
// entry differs from it, and from there runs of such characters are appended whole. Whether a byte
// stands for itself is looked up in the table once per call, not at every character.
void ShowControls(std::string& text, const CtrlNames& names) {
    signed char itself[256];
    std::memset(itself, -1, sizeof itself);
    auto same = [&](char c) {
        auto byte = static_cast<unsigned char>(c);
        if (itself[byte] < 0) {
            const std::string& entry = names[byte & 0x7F];
            itself[byte] = entry.size() == 1 && entry[0] == c ? 1 : 0;
        }
        return itself[byte] == 1;
    };
    size_t i = 0;
    while (i < text.size() && same(text[i])) ++i;
    if (i == text.size()) return;
    std::string shown;
    shown.reserve(text.size() + text.size() / 4);
    shown.append(text, 0, i);
    while (i < text.size()) {
        shown += names[static_cast<unsigned char>(text[i]) & 0x7F];
        size_t run = ++i;
        while (i < text.size() && same(text[i])) ++i;
        shown.append(text, run, i - run);
    }
    text.swap(shown);
}

const CtrlNames& TraceLineNames() {
    static const CtrlNames names = [] {
        CtrlNames t = BuildCtrlNames();
        t[13] = "{C/R}";
        return t;
    }();
    return names;
}

std::string PrintedTraceLine(const std::string& entry) {
    std::string line = entry;
    ShowControls(line, TraceLineNames());
    return line;
}

}  // namespace krx
