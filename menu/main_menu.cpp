#include "menu/main_menu.hpp"

#include <span>

#include "commons/defaults_file.hpp"
#include "platform/base/display_table.hpp"
#include "platform/base/version.hpp"
#include "platform/screen/screen_facility.hpp"

namespace krx {

namespace {

// A selection that starts a program; access is the kind of call when the program is KRX4.
struct Choice {
    char selection;
    ProgramId program;
    const char* access = nullptr;
    // Only when requests have been loaded by an entry program since the start.
    bool needs_loaded_requests = false;
};

// The choices of the two menus; the texts beside them are part of the painted screen.
constexpr Choice kCreditChoices[] = {
    {'1', ProgramId::KRX1},
    {'2', ProgramId::KRX2},
    {'3', ProgramId::KRX3},
    {'4', ProgramId::KRX4, "CREDIT"},
    {'5', ProgramId::KRX4, "DECODE"},
    {'6', ProgramId::KRX4, "SOCSEC"},
    {'7', ProgramId::KRX4, "ALL", true},
    {'8', ProgramId::KRX4, "KSR"},
    {'9', ProgramId::KRX5},
};
constexpr Choice kDtecChoices[] = {
    {'1', ProgramId::KRX3}, {'2', ProgramId::KRX4, "SOCSEC"}, {'3', ProgramId::KRX5}};

}  // namespace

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
            Choose(m_selection.empty() ? '\0' : m_selection[0], credit);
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

void MainMenu::Choose(char selection, bool credit) {
    std::span<const Choice> choices = credit ? std::span<const Choice>(kCreditChoices) : kDtecChoices;
    for (const Choice& c : choices) {
        if (c.selection != selection) continue;
        if (c.needs_loaded_requests && !G.CLIENTLOADED && !G.DECODELOADED && !G.SOCSECLOADED) {
            ShowMessage("There Is No Data to Transmit");
            return;
        }
        if (c.access) G.ACCESS = c.access;
        OneMoment();
        SwitchTo(c.program);
    }
    switch (selection) {
        case '~':
            G.DEBUG = G.DEBUG ? 0 : kYes;
            return;
        case '`':
            PrintTrace();
            // The full menu is painted afresh after the print-out; the DTEC menu stays as it was.
            if (credit) m_screen_on_display = Shown::None;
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
