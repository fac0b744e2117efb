// Everything of the PC and DOS that the programs use, in one place: screen, keyboard, clock, files,
// printers, serial ports and settings. Built by the real launcher or by the headless test harness.
#pragma once
#include "platform/base/clock.hpp"
#include "platform/base/process_ending.hpp"
#include "platform/base/settings.hpp"
#include "platform/files/files.hpp"
#include "platform/files/printer.hpp"
#include "platform/screen/console.hpp"
#include "platform/terminal/keyboard.hpp"

namespace krx {

class SerialPorts;
class ScreenFacility;

struct Platform {
    Console& con;
    Keyboard& keys;
    Clock& clock;
    FileStore& files;
    Printers& printers;
    SerialPorts* serial;
    Settings& settings;
    ScreenFacility& facility;

    // Waits for a key and returns it; the wait sleeps. Throws EndRequested when the process is
    // to end (see process_ending.hpp).
    std::string WaitKey() {
        for (;;) {
            if (int signal = PendingEnding()) throw EndRequested{signal};
            std::string k = keys.Inkey();
            if (!k.empty()) return k;
            if (int signal = PendingEnding()) throw EndRequested{signal};
            clock.WaitUntil(kForever, {&keys});
        }
    }
};

}  // namespace krx
