// The one executable of the six programs: the name it was started under chooses the first program.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "app/programs.hpp"
#include "app/usage.hpp"
#include "platform/base/process_ending.hpp"
#include "platform/base/secret_hold.hpp"
#include "platform/base/settings.hpp"
#include "platform/files/files.hpp"
#include "platform/files/office_lock.hpp"
#include "platform/files/printer.hpp"
#include "platform/files/setting_checks.hpp"
#include "platform/ports/port_checks.hpp"
#include "platform/ports/serial.hpp"
#include "platform/screen/screen_facility.hpp"
#include "platform/terminal/terminal.hpp"
#include "requests/kept_aside.hpp"
#include "requests/own_temporaries.hpp"
#include "retention/retain_at_start.hpp"
#include "sim/sim_port.hpp"

int main(int argc, char** argv) {
    using namespace krx;
    // The request tables hold consumers' social security numbers for the whole session: no core
    // file and no debugger of the same user gets at them, unless the installer allows it (CORE).
    std::optional<NoCoreFiles> no_core_files(std::in_place);
    std::optional<NotDumpable> not_dumpable(std::in_place);
    if (auto answered = AnswerCommandLine(argc, argv)) return *answered;
    InstallProcessEnding();
    std::string command_line;
    for (int i = 1; i < argc; ++i) command_line += (i > 1 ? " " : "") + std::string(argv[i]);

    Settings settings = Settings::ForOffice();
    if (settings.core_files) {
        not_dumpable.reset();
        no_core_files.reset();
    }

    // COMn = sim puts the built-in modem and bureau on that port; the SIM setting holds its options.
    sim::Config sim_config;
    std::string sim_error = sim::ParseOptionText(settings.sim, sim_config);
    if (!sim_error.empty()) {
        settings.AddProblem("The SIM setting: " + sim_error + "; the simulator runs without its options");
        sim_config = sim::Config{};
    }
    for (std::string& problem : PortSettingProblems(settings)) settings.AddProblem(std::move(problem));
    for (std::string& problem : FileSettingProblems(settings)) settings.AddProblem(std::move(problem));
    // Also on the screen, in the start-up report; here for whoever reads the terminal afterwards.
    for (const auto& problem : settings.problems())
        std::fprintf(stderr, "%s: %s\n", argv[0], problem.c_str());
    // What is found once the office lock is held (kept too long, saved aside, ...) is told there
    // after the end, when the terminal is given back: a full report screen shows only some of it.
    size_t told = settings.problems().size();
    auto tell_the_rest = [&] {
        for (size_t i = told; i < settings.problems().size(); ++i)
            std::fprintf(stderr, "%s: %s\n", argv[0], settings.problems()[i].c_str());
    };

    OfficeLock::Result office = OfficeLock::Take(".");
    if (office.in_use) {
        std::fprintf(stderr, "%s: %s\n", argv[0], InUseMessage(office).c_str());
        return 1;
    }
    if (!office.problem.empty()) settings.AddProblem(office.problem);
    FileStore files(settings);
    // With the office lock held no other copy is writing here: what earlier saves left is removed.
    for (const std::string& line : RemoveOwnLeftOvers(files)) settings.AddProblem(line);

    std::string why;
    auto terminal = Terminal::Open(settings, &why);
    if (!terminal) {
        std::fprintf(stderr, "%s: %s\n", argv[0], why.c_str());
        return 1;
    }
    ScreenFacility facility(ScreenFolders(settings));
    Console con(*terminal, facility);
    RealClock clock;
    clock.before_wait = [&] { con.Present(); };
    // Consumer data kept past RETAIN_DAYS, named (or removed) while the office lock is held.
    for (std::string& line : RetainAtStart(settings, clock, LedgerRecorder(settings, clock, "at start-up")))
        settings.AddProblem(std::move(line));
    // What an earlier ending saved aside is named at every start until it is keyed again.
    for (std::string& kept : SavedCopiesReport(files)) settings.AddProblem(std::move(kept));
    SettingsPrinters printers(settings);
    SettingsSerialPorts serial(settings, clock);
    sim::SimBackEnd simulator(clock, sim_config);
    simulator.AddTo(serial);
    Platform sys{con, *terminal, clock, files, printers, &serial, settings, facility};
    SharedState G;
    // Everything the programs throw on purpose is an Unwind (platform/base/unwind.hpp), itself a
    // std::exception: whatever escapes its own handler ends here, with the terminal given back.
    SystemEnd end;
    try {
        end = RunSystem(sys, G, ProgramForName(argv[0]), command_line, MakeProgram);
    } catch (const std::exception& e) {
        terminal.reset();  // the terminal first, so the message is readable
        tell_the_rest();
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    terminal.reset();
    tell_the_rest();
    if (!end.note.empty()) std::fprintf(stderr, "%s: %s\n", argv[0], end.note.c_str());
    if (end.signal != 0) EndBySignal(end.signal);
    return 0;
}
