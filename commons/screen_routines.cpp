/*
 * Draws the headings, messages and pauses the programs share, on the console each Program object
 * refers to. ShowTitle and ShowFrame each clear the screen before drawing their heading.
 * ShowMessage borrows row 25 and leaves it blank, so a prompt that stood there, such as the one
 * from ShowFrame, is gone afterwards.
 */
#include "commons/program.hpp"
#include "platform/base/fit_text.hpp"

namespace krx {
namespace {
const std::string kLongTitle = "    KRX DIRECT ACCESS TERMINAL SOFTWARE BY FERN/GATE SYSTEMWARE        ";
const std::string kShortTitle = "    KRX DIRECT ACCESS TERMINAL SOFTWARE BY FERN/GATE SYSTEMWARE";
const std::string kBlankLine(80, ' ');
}  // namespace

void Program::ShowTitle(const std::string& arg) {
    con.Cls();
    con.Locate(1, 1);
    // arg must not be empty, as substr(1) would throw. "3ABC" passes "ABC" on here and shows
    // "SCREEN 3" in the title bar.
    con.PrintTagLine(arg.substr(1));
    con.ShowCursor(false);
    con.Locate(1, 1);
    con.Reverse();
    con.Print(kLongTitle);
    con.Normal();
    con.PrintLine("SCREEN " + arg.substr(0, 1));
}

void Program::ShowFrame(const std::string& title, int number) {
    con.Cls();
    con.ShowCursor(false);
    con.Reverse();
    con.PrintAt(1, 1, kBlankLine);
    con.PrintAt(1, 1, kShortTitle);
    con.Normal();
    std::string screen = "SCREEN " + NumberText(number);
    // NumberText adds a leading blank, so number 10 makes a text of 10 characters that starts in
    // column 71 and ends in column 80.
    con.PrintAt(1, 81 - static_cast<int>(screen.size()), screen);
    con.PrintAt(2, 1, std::string(80, static_cast<char>(205)));
    con.Reverse();
    // "HELP SCREEN" has 11 characters: 38 - 5 = 33, and after "* " the title itself takes columns
    // 35 to 45.
    con.PrintAt(3, 38 - static_cast<int>(title.size()) / 2, "* " + title + " *");
    con.Normal();
    con.PrintAt(25, 1, std::string(80, ' '));
    con.PrintAt(25, 20, "Press ESCAPE when done; F10 To Return to Menu");
}

void Program::ShowMessage(const std::string& message) {
    // The hook receives the whole message, before it is shortened for the row.
    MessageShown(message);
    // Never wider than the row: wrapping would scroll the screen. Messages that name a path shorten
    // it themselves (FitWithin); this is for any other.
    const std::string text = ShortenMiddle(message, kRowWidth);
    int row = con.Row(), col = con.Col();
    con.Normal();
    con.PrintAt(25, 1, kBlankLine);
    con.PrintAt(25, CentredColumn(text.size()), text);
    con.Beep();
    Delay(Val(G.PAUSE));
    con.PrintAt(25, 1, kBlankLine);
    con.Locate(row, col);
}

void Program::Delay(double seconds) {
    if (seconds <= 0) return;
    sys.clock.Sleep(seconds);
}

void Program::OneMoment() {
    con.Cls();
    con.PrintAt(12, 30, "One Moment Please...");
}

}  // namespace krx
