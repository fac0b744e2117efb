// The one executable of the six programs: the name it was started under chooses the first program.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/programs.hpp"
#include "platform/files.hpp"
#include "platform/printer.hpp"
#include "platform/screen_facility.hpp"
#include "platform/settings.hpp"
#include "platform/terminal.hpp"

int main(int argc, char** argv) {
    using namespace krx;
    std::string command_line;
    for (int i = 1; i < argc; ++i) command_line += (i > 1 ? " " : "") + std::string(argv[i]);

    Settings settings;
    settings.LoadFile("krx.conf");
    settings.LoadEnvironment();

    auto terminal = Terminal::Open();
    if (!terminal) {
        std::fprintf(stderr, "%s: this program needs a terminal of at least 80 columns and 25 rows\n", argv[0]);
        return 1;
    }
    ScreenFacility facility({settings.Get("SCREENS"), "screens"});
    Console con(*terminal, facility);
    RealClock clock;
    clock.before_wait = [&] { con.Present(); };
    FileStore files(settings);
    SettingsPrinters printers(settings);
    Platform sys{con, *terminal, clock, files, printers, nullptr, settings, facility};
    SharedState G;
    RunSystem(sys, G, ProgramForName(argv[0]), command_line, MakeProgram);
    terminal.reset();
    return 0;
}
