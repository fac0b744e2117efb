// The user's terminal as the PC screen and keyboard: draws the screen model (CP437 shown as
// Unicode, the reverse pair as reverse video), rings the bell for beeps and tones, and turns the
// terminal's keys into the PC's key codes. The terminal is restored on every way out.
#pragma once
#include <memory>

#include "platform/display.hpp"
#include "platform/keyboard.hpp"

namespace krx {

class Terminal : public Display, public Keyboard {
public:
    // Takes over the terminal on standard input and output.
    static std::unique_ptr<Terminal> Open();
    ~Terminal() override = default;
};

// Gives the terminal back as it was (safe to call more than once and from a signal handler's path).
void RestoreTerminal();

}  // namespace krx
