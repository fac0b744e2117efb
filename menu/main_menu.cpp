#include "menu/main_menu.hpp"

#include "commons/defaults_file.hpp"
#include "commons/display_table.hpp"
#include "platform/base/version.hpp"
#include "platform/screen/screen_facility.hpp"

namespace krx {

void MainMenu::Run() {
    if (!G.STARTED) FirstStart();
    MenuLoop();
}

void MainMenu::FirstStart() {
    G.MODE = Upper(Trimmed(command_line)) == "CREDIT" ? "CREDIT" : "DTEC";
    sys.facility.SetMode(G.MODE);
    con.Cls();
    con.Locate(1, 1);
    con.PrintTagLine("~X:S=INTRO/");
    con.Normal();
    con.PrintAt(5, 42, kVersion);
    m_screen_on_display = Shown::Intro;
    WaitKey();
    G.STARTED = kYes;
    std::string unusable;
    if (!ReadDefaultsAtStart(sys, G, &unusable)) {
        con.Cls();
        // A file that is there but cannot be used says why; only a missing one is not found.
        std::string warning = unusable.empty() ? "Could not find DEFAULT.DAT" : unusable;
        con.PrintAt(12, 20, ("WARNING: " + warning).substr(0, 61));
        con.Beep();
        con.PrintAt(13, 18, "You must load or create defaults before");
        con.PrintAt(14, 18, "attempting to use the ACCESS functions");
        G.PAUSE = "2";
        G.DRIVE = "";
        Delay(2);
    }
    G.CLIENTLOADED = 0;
    G.DECODELOADED = 0;
    SetRequestPaths(G);
}

void MainMenu::MenuLoop() {
    for (;;) {
        sys.keys.Flush();
        if (m_screen_on_display != Shown::Menu) ShowTitle("0~X:S=MAINMEN/");
        con.Locate(21, 47);
        con.ShowCursor(true);
        con.Reverse();
        m_screen_on_display = Shown::Menu;
        std::string k = WaitKey();
        int fkey = 11;
        if (key::IsExtended(k)) {
            fkey = key::ScanCode(k) - 58;
            con.Normal();
        } else if (key::CharCode(k) >= 32) {
            con.PrintAt(21, 47, k);
            m_selection = k;
            con.Locate(21, 47);
            con.ShowCursor(false);
            con.Normal();
        } else {
            con.Normal();
        }

        bool credit = G.MODE == "CREDIT";
        if (fkey == 11) {
            char sel = m_selection.empty() ? '\0' : m_selection[0];
            if (credit)
                CreditChoice(sel);
            else
                DtecChoice(sel);
        } else if (fkey == 1) {
            ShowHelp();
            m_screen_on_display = Shown::None;
        } else if (fkey == 8) {
            if (credit) OneMoment();
            SwitchTo(ProgramId::KRX5);
        } else if (fkey == 9) {
            con.Cls();
            EndSystem();
        } else {
            ShowMessage("Only F1, F8 and F9 are valid here");
        }
    }
}

void MainMenu::CreditChoice(char selection) {
    switch (selection) {
        case '1':
            Start(ProgramId::KRX1);
        case '2':
            Start(ProgramId::KRX2);
        case '3':
            Start(ProgramId::KRX3);
        case '4':
            StartAccess("CREDIT");
        case '5':
            StartAccess("DECODE");
        case '6':
            StartAccess("SOCSEC");
        case '7':
            if (!G.CLIENTLOADED && !G.DECODELOADED && !G.SOCSECLOADED) {
                ShowMessage("There Is No Data to Transmit");
                return;
            }
            StartAccess("ALL");
        case '8':
            StartAccess("KSR");
        case '9':
            Start(ProgramId::KRX5);
        case '~':
            G.DEBUG = G.DEBUG ? 0 : kYes;
            return;
        case '`':
            PrintTrace();
            m_screen_on_display = Shown::None;
            return;
        default:
            ShowMessage("That is not a valid selection");
            return;
    }
}

void MainMenu::Start(ProgramId program) {
    OneMoment();
    SwitchTo(program);
}

void MainMenu::StartAccess(const char* kind) {
    G.ACCESS = kind;
    Start(ProgramId::KRX4);
}

void MainMenu::DtecChoice(char selection) {
    switch (selection) {
        case '1':
            Start(ProgramId::KRX3);
        case '2':
            StartAccess("SOCSEC");
        case '3':
            Start(ProgramId::KRX5);
        case '~':
            G.DEBUG = G.DEBUG ? 0 : kYes;
            return;
        case '`':
            PrintTrace();
            return;
        default:
            ShowMessage("That is not a valid selection");
            return;
    }
}

void MainMenu::PrintTrace() {
    auto printer = sys.printers.Open(1);
    bool ok = printer != nullptr;
    for (int i = 1; i <= 250 && ok; ++i)
        if (!G.TRACE[i].empty()) ok = printer->WriteLine(PrintedTraceLine(G.TRACE[i]));
    ok = ok && printer->Flush();  // the port holds lines: the last of them go out here
    if (!ok) ShowMessage("The printer LPT1 is not ready; the trace was not printed");
}

}  // namespace krx
