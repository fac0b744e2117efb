// The user's terminal as the PC screen and keyboard: draws the screen model (CP437 shown as
// Unicode, or line characters and ASCII where the locale is not UTF-8; a cell with a light
// background as reverse video), rings the bell for beeps and tones, and turns the terminal's keys
// into the PC's key codes with the one key decoder (key_decoder.hpp). The terminal is restored on
// every way out: at the end, and on an interrupt, termination, hang-up or crash signal (see
// terminal_guard.hpp), with its cursor shown in its normal shape.
//
// Keys: the terminal runs in raw mode without flow control, so CTRL-C, CTRL-S and CTRL-Q arrive as
// the keys 3, 19 and 17 (the bureau line needs them in terminal mode); an interrupt then only comes
// from outside (kill). A lone Esc arrives after the escape delay (the ESCDELAY setting, in
// milliseconds), which tells it from the start of a key's escape sequence.
//
// Size: the screen needs at least 80 columns and 25 rows. In a smaller window the terminal shows a
// plain request to enlarge it instead of the screen, and keys typed meanwhile are dropped (the
// operator cannot see what they would act on), except CTRL-C, which ends the program the way an
// interrupt does, for a window that cannot be enlarged. Once the window is large enough the whole
// screen is drawn again.
#pragma once
#include <memory>
#include <string>

#include "platform/base/settings.hpp"
#include "platform/screen/display.hpp"
#include "platform/terminal/keyboard.hpp"

namespace krx {

class Terminal : public Display, public Keyboard {
  public:
    // Takes over the terminal on standard input and output. On failure (not a terminal, unknown
    // terminal type, a bad ESCDELAY setting) returns null and says why in *why.
    static std::unique_ptr<Terminal> Open(const Settings& settings, std::string* why = nullptr);
    ~Terminal() override = default;
};

}  // namespace krx
