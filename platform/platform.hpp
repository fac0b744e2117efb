// Everything of the PC and DOS that the programs use, in one place: screen, keyboard, clock, files,
// printers, serial ports and settings. Built by the real launcher or by the headless test harness.
#pragma once
#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/printer.hpp"
#include "platform/settings.hpp"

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

    // Waits for a key and returns it; the wait sleeps.
    std::string WaitKey() {
        for (;;) {
            std::string k = keys.Inkey();
            if (!k.empty()) return k;
            clock.WaitUntil(kForever, {&keys});
        }
    }
};

}  // namespace krx
