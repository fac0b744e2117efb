// Overwriting a text that held a secret (a security code, a log-in line) before letting it go.
#pragma once
#include <string>

namespace krx {

// Clears the text's whole buffer, also what lies beyond its end from a longer earlier value, so no
// copy is left in memory; the text is empty afterwards.
inline void Wipe(std::string& text) {
    text.resize(text.capacity());
    volatile char* p = text.data();
    for (size_t i = 0; i < text.size(); ++i) p[i] = '\0';
    text.clear();
}

}  // namespace krx
