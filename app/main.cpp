// The one executable of the six programs: the name it was started under chooses the first program.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "app/programs.hpp"
#include "app/usage.hpp"
#include "platform/files.hpp"
#include "platform/printer.hpp"
#include "platform/screen_facility.hpp"
#include "platform/serial.hpp"
#include "platform/settings.hpp"
#include "platform/terminal.hpp"
#include "sim/sim_port.hpp"

int main(int argc, char** argv) {
    using namespace krx;
    if (AnswerStandardOption(argc, argv)) return 0;
    std::string command_line;
    for (int i = 1; i < argc; ++i) command_line += (i > 1 ? " " : "") + std::string(argv[i]);

    Settings settings;
    settings.LoadFile("krx.conf");
    settings.LoadEnvironment();

    // COMn = sim puts the built-in modem and bureau on that port; the SIM setting holds its options.
    sim::Config sim_config;
    std::string sim_error = sim::ParseOptionText(settings.Get("SIM"), sim_config);
    if (!sim_error.empty()) {
        std::fprintf(stderr, "%s: the SIM setting: %s\n", argv[0], sim_error.c_str());
        return 1;
    }

    std::string why;
    auto terminal = Terminal::Open(settings, &why);
    if (!terminal) {
        std::fprintf(stderr, "%s: %s\n", argv[0], why.c_str());
        return 1;
    }
    ScreenFacility facility({settings.Get("SCREENS"), "screens", settings.Get("SHARE") + "/screens"});
    Console con(*terminal, facility);
    RealClock clock;
    clock.before_wait = [&] { con.Present(); };
    FileStore files(settings);
    SettingsPrinters printers(settings);
    SettingsSerialPorts serial(settings, clock);
    sim::SimBackEnd simulator(clock, sim_config);
    simulator.AddTo(serial);
    Platform sys{con, *terminal, clock, files, printers, &serial, settings, facility};
    SharedState G;
    try {
        RunSystem(sys, G, ProgramForName(argv[0]), command_line, MakeProgram);
    } catch (const std::exception& e) {
        terminal.reset();  // the terminal first, so the message is readable
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    terminal.reset();
    return 0;
}
