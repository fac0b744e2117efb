// Overwriting a text that held a secret (a security code, a log-in line) before letting it go.
#pragma once
#include <string.h>

#include <string>

namespace krx {

// Clears the text's whole buffer, also what lies beyond its end from a longer earlier value, so no
// copy is left in memory; the text is empty afterwards. explicit_bzero is never optimised away and
// clears a buffer at memset speed (READCOM wipes its buffer for every few hundred characters).
inline void Wipe(std::string& text) {
    text.resize(text.capacity());
    ::explicit_bzero(text.data(), text.size());
    text.clear();
}

}  // namespace krx
