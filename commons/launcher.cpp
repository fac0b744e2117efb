/*
 * Drives the system as a loop: make builds a program, Run executes it, and the way Run ends
 * chooses the next. A plain return leads to KRX0, a ProgramSwitch names the successor, and an
 * EndRequested lets the program keep its data before the loop stops. The signal and note gathered
 * on the way are returned after the screen is cleared.
 */
#include "commons/launcher.hpp"

#include "commons/startup_report.hpp"
#include "platform/screen/screen_facility.hpp"

namespace krx {

const char* ProgramName(ProgramId id) {
    switch (id) {
        case ProgramId::KRX0:
            return "KRX0";
        case ProgramId::KRX1:
            return "KRX1";
        case ProgramId::KRX2:
            return "KRX2";
        case ProgramId::KRX3:
            return "KRX3";
        case ProgramId::KRX4:
            return "KRX4";
        case ProgramId::KRX5:
            return "KRX5";
        case ProgramId::End:
            return "END";
    }
    return "?";
}

SystemEnd RunSystem(Platform& sys, SharedState& G, ProgramId first, const std::string& command_line,
                    const ProgramFactory& make) {
    SystemEnd end;
    ShowStartupReport(sys, sys.settings.problems());
    ProgramId next = first;
    bool first_run = true;
    while (next != ProgramId::End) {
        sys.facility.SetMode(G.MODE);
        std::unique_ptr<Program> program = make(next, sys, G);
        if (first_run) program->command_line = command_line;
        first_run = false;
        // Set before Run and taken back after it, so the choice holds for this one program.
        DeferEnding(program->KeepsOnEnd());
        try {
            program->Run();
            next = ProgramId::KRX0;  // a program that simply returns goes back to the menu
        } catch (const ProgramSwitch& s) {
            next = s.next;
        } catch (const EndRequested& e) {
            end.signal = e.signal;
            // Run has unwound, so its locals are gone, but the program object still lives here and
            // KeepOnEnd can use its members.
            end.note = program->KeepOnEnd();
        }
        DeferEnding(false);
        // Recorded after the program's last key wait: it has already written what it leaves with.
        if (end.signal == 0) end.signal = PendingEnding();
        // A signal overrules whichever program was to come next.
        if (end.signal != 0) next = ProgramId::End;
    }
    ClearEnding();
    sys.con.Normal();
    sys.con.Cls();
    sys.con.ShowCursor(true);
    sys.con.Present();
    return end;
}

}  // namespace krx
