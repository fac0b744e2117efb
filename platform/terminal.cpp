// Placeholder until the ncurses back end lands: plain output, no keys.
#include "platform/terminal.hpp"

namespace krx {
namespace {
class NullTerminal final : public Terminal {
public:
    void Present(const Screen&) override {}
    void Bell() override {}
    void Tone(int, double) override {}
    std::string Inkey() override { return ""; }
    bool Ready() override { return false; }
};
}  // namespace

std::unique_ptr<Terminal> Terminal::Open() { return std::make_unique<NullTerminal>(); }
void RestoreTerminal() {}

}  // namespace krx
