// The office a benchmark runs in: a fresh working directory with the defaults, the settings and a
// stored credit inquiry, and the real programs started in a pseudo-terminal and brought to the
// screen a figure starts from.
#pragma once
#include <memory>
#include <string>

#include "drive/pty_program.hpp"
#include "drive/work_dir.hpp"

namespace krx::bench {

struct OfficeSetup {
    // The serial device of COM1: "sim" for the built-in simulator, or a device path.
    std::string com1 = "sim";
    // Options of the built-in simulator (the SIM setting).
    std::string sim_options;
    // Seconds a message stays (DEFAULT.DAT line 11).
    std::string pause = "1";
};

// The twelve DEFAULT.DAT values the benchmarks use (as in the demo: bureau 555-0100, COM1 at 1200
// baud, printer LPT1, the modem dials).
std::string DefaultsText(const OfficeSetup& setup);
// krx.conf: the screens of the source tree, COM1, the simulator options, LPT1 as a file in the
// office and the lock files in the office too.
std::string SettingsText(const e2e::WorkDir& work, const OfficeSetup& setup);
// One credit inquiry, as CLIENT.DAT holds it.
std::string OneInquiry();

// Writes DEFAULT.DAT, krx.conf, HELP.DAT and CLIENT.DAT.
void SetUpOffice(const e2e::WorkDir& work, const OfficeSetup& setup = {});

// Launch of krx0 CREDIT in the office.
e2e::Launch Krx0Credit(const e2e::WorkDir& work);

// The intro is drawn: its version and the last line of its picture.
bool IntroShown(e2e::PtyProgram& p);
// The main menu is drawn and waits for a choice.
bool MenuShown(e2e::PtyProgram& p);
// The defaults editor's form is drawn and waits in its first field.
bool DefaultsFormShown(e2e::PtyProgram& p);

// krx0 CREDIT started and brought past the intro to the menu; throws when it does not get there.
std::unique_ptr<e2e::PtyProgram> StartAtMenu(const e2e::WorkDir& work);

// Waits for a screen; throws with the screen in the message when it does not come.
void Expect(e2e::PtyProgram& p, bool shown, const std::string& what);

}  // namespace krx::bench
