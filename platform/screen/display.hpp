// Where the screen model is shown and where beeps go: the user's terminal, or nothing in tests.
#pragma once
#include "platform/screen/screen.hpp"

namespace krx {

class Display {
  public:
    virtual ~Display() = default;
    // Shows the screen as it now is; draws only what changed since the last call.
    virtual void Present(const Screen& screen) = 0;
    virtual void Bell() = 0;
    // A tone of the given pitch; terminals can only ring their bell.
    virtual void Tone(int hz, double seconds) = 0;
};

// No terminal: counts the sounds so tests can see them.
class HeadlessDisplay final : public Display {
  public:
    void Present(const Screen&) override { ++presents; }
    void Bell() override { ++bells; }
    void Tone(int hz, double) override {
        ++tones;
        last_tone_hz = hz;
    }
    int bells = 0, tones = 0, last_tone_hz = 0;
    long presents = 0;
};

}  // namespace krx
