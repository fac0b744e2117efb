/*
 * Builds the input files of a benchmark's working directory as text, writes them, and starts krx0
 * there in a pseudo-terminal. SetUpOffice has to run before StartAtMenu, since the program is
 * launched inside that directory. The screen tests look at fixed text and cursor positions, and
 * Expect turns a screen that did not come into an exception.
 */
#include "bench/office.hpp"

#include <filesystem>
#include <stdexcept>

namespace krx::bench {

std::string DefaultsText(const OfficeSetup& setup) {
    std::string text;
    for (const char* v : {"1234567", "555-0100", "P", "1", "1", "Y", "1200", "30", "T", "3"})
        text += std::string(v) + "\r\n";
    text += setup.pause + "\r\n\r\n";
    return text;
}

std::string SettingsText(const e2e::WorkDir& work, const OfficeSetup& setup) {
    std::string text = "SCREENS = " + e2e::SourceDir() + "/screens\n";
    text += "COM1 = " + setup.com1 + "\n";
    if (!setup.sim_options.empty()) text += "SIM = " + setup.sim_options + "\n";
    text += "LPT1 = " + work.Path("LPT1.TXT") + "\n";
    text += "LOCKDIR = " + work.path() + "\n";
    return text;
}

std::string OneInquiry() {
    const char* lines[27] = {"SMITH",
                             "JOHN",
                             "Q",
                             "JR",
                             "123-45-6789",
                             "01/02/60",
                             "",
                             "",
                             "",
                             "",
                             "ACME",
                             "CLERK",
                             "12",
                             "MAIN ST,APT 4",
                             "",
                             "SPRINGFIELD",
                             "IL",
                             "62701",
                             "N",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "",
                             "I"};
    std::string text;
    for (const char* l : lines) text += std::string(l) + "\r\n";
    return text;
}

void SetUpOffice(const e2e::WorkDir& work, const OfficeSetup& setup) {
    work.Write("DEFAULT.DAT", DefaultsText(setup));
    work.Write("krx.conf", SettingsText(work, setup));
    work.Write("CLIENT.DAT", OneInquiry());
    // Overwriting lets the same directory be set up again; a failed copy throws.
    std::filesystem::copy_file(e2e::SourceDir() + "/screens/HELP.DAT", work.Path("HELP.DAT"),
                               std::filesystem::copy_options::overwrite_existing);
}

e2e::Launch Krx0Credit(const e2e::WorkDir& work) {
    return e2e::Launch(e2e::KrxProgram(0)).Args({"CREDIT"}).In(work.path());
}

// Tests text near the top and on row 23 together, so a half-drawn picture does not pass.
bool IntroShown(e2e::PtyProgram& p) {
    return p.Text(5, 42, 4) == "1.11" && p.Row(23).find("Press any key to begin") != std::string::npos;
}

// The title alone could match before the program is ready for a key; the visible cursor at row 21,
// column 47 shows that it has reached its prompt.
bool MenuShown(e2e::PtyProgram& p) {
    auto c = p.Cursor();
    return p.Text(1, 72, 8) == "SCREEN 0" && c.visible && c.row == 21 && c.col == 47;
}

bool DefaultsFormShown(e2e::PtyProgram& p) {
    auto c = p.Cursor();
    return p.Text(1, 72, 8) == "SCREEN 8" && c.visible && c.row == 6 && c.col == 28;
}

// The key is sent only once the intro is seen, and the program is handed over only once the menu
// is. If either step throws, the unique_ptr destroys the program object.
std::unique_ptr<e2e::PtyProgram> StartAtMenu(const e2e::WorkDir& work) {
    auto p = std::make_unique<e2e::PtyProgram>(Krx0Credit(work));
    Expect(*p, p->WaitFor([&] { return IntroShown(*p); }), "the intro");
    p->Type(" ");
    Expect(*p, p->WaitFor([&] { return MenuShown(*p); }), "the main menu");
    return p;
}

// Does no waiting itself: callers pass the result of WaitFor, already evaluated, and the dump
// shows the screen as it is at the throw.
void Expect(e2e::PtyProgram& p, bool shown, const std::string& what) {
    if (!shown) throw std::runtime_error(what + " did not appear; the screen:\n" + p.Dump());
}

}  // namespace krx::bench
