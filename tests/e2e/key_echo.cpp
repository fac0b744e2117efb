// A test program for the terminal back end alone: shows the code of every key it reads
// ("KEY 0,72" for Up) and how many keys it has read, on row 1. CTRL-D ends it.
#include <cstdio>
#include <string>

#include "platform/base/clock.hpp"
#include "platform/base/process_ending.hpp"
#include "platform/base/settings.hpp"
#include "platform/screen/console.hpp"
#include "platform/screen/screen_facility.hpp"
#include "platform/terminal/terminal.hpp"

int main() {
    using namespace krx;
    InstallProcessEnding();  // as the programs do: the terminal is given back on a signal
    // KRX_ESCDELAY and the other settings from the environment, as the programs take them.
    Settings settings;
    settings.LoadEnvironment();
    for (const auto& problem : settings.problems()) std::fprintf(stderr, "key_echo: %s\n", problem.c_str());
    if (!settings.problems().empty()) return 1;
    std::string why;
    auto terminal = Terminal::Open(settings, &why);
    if (!terminal) {
        std::fprintf(stderr, "key_echo: %s\n", why.c_str());
        return 1;
    }
    ScreenFacility facility({});
    Console con(*terminal, facility);
    RealClock clock;
    clock.before_wait = [&] { con.Present(); };
    con.PrintAt(1, 1, "READY");
    for (int count = 1;; ++count) {
        std::string k;
        while ((k = terminal->Inkey()).empty()) clock.WaitUntil(kForever, {terminal.get()});
        if (k == "\x04") break;
        std::string codes;
        for (char c : k) codes += (codes.empty() ? "" : ",") + std::to_string(static_cast<unsigned char>(c));
        con.PrintAt(1, 1, std::string(80, ' '));
        con.PrintAt(1, 1, "KEY " + codes + " COUNT " + std::to_string(count));
    }
    terminal.reset();
    return 0;
}
