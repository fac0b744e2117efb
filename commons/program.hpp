// One of the six programs, with the shared routines every program carries. A program runs from
// its beginning in Run() and ends by switching to the next program (SwitchTo) or ending the
// system (EndSystem); both unwind out of Run(), so the program object, its files and every variable
// of its own are gone before the next one starts. Only the shared state G is handed over.
#pragma once
#include <array>
#include <cstddef>
#include <string>

#include "commons/shared_state.hpp"
#include "commons/text.hpp"
#include "platform/base/unwind.hpp"
#include "platform/platform.hpp"

namespace krx {

// The most of HELP.DAT that is read: the installed help text is a few kilobytes; this leaves room
// for an office's own many times over.
inline constexpr size_t kHelpFileBound = 256 * 1024;

enum class ProgramId { KRX0, KRX1, KRX2, KRX3, KRX4, KRX5, End };

// What unwinds a program: the program to start next.
struct ProgramSwitch : Unwind {
    explicit ProgramSwitch(ProgramId n) : next(n) {}
    const char* what() const noexcept override { return "a program switch outside the launcher"; }
    ProgramId next;
};

// The field input routine's arrays: entries 1..n used (n at most 20).
using InputTexts = std::array<std::string, 21>;
using InputWidths = std::array<float, 21>;
using InputFlags = std::array<bool, 21>;

class Program {
  public:
    Program(Platform& platform, SharedState& g) : sys(platform), G(g), con(platform.con) {}
    virtual ~Program() = default;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    virtual void Run() = 0;

    // Whether a hang-up or termination waits for this program's next key wait, so that it can keep
    // what the operator keyed (KeepOnEnd); otherwise the signal ends the process at once.
    virtual bool KeepsOnEnd() const { return false; }
    // Called once the process is to end while the program waits for a key: keeps what would be
    // lost, without waiting for anything. Returns a note for the operator, "" when all is kept.
    virtual std::string KeepOnEnd() { return ""; }

    // The text after the program name on the command line (only the first program gets one).
    std::string command_line;

    // --- shared routines -------------------------------------------------------------------
    // Clears the screen, sends the screen tag (arg without its first character) and draws the
    // title bar with "SCREEN " and the first character.
    void ShowTitle(const std::string& arg);
    // Clears the screen and draws the framed title with its screen number; rows 4-24 stay free.
    void ShowFrame(const std::string& title, int number);
    // Centres the text on row 25, beeps, keeps it G.PAUSE seconds, erases it.
    void ShowMessage(const std::string& text);
    // Waits the given seconds; the keyboard is not read.
    void Delay(double seconds);
    // Clears the screen and shows "One Moment Please..." at 12,30.
    void OneMoment();
    // Shows HELP.DAT page by page on the framed help screen. A HELP.DAT longer than kHelpFileBound
    // is not shown.
    void ShowHelp();
    // The labelled field form centred on the screen; see field_input.cpp. secret fields show an
    // asterisk for every character. F10 switches to the main menu.
    void FieldInput(int n, const InputTexts& labels, const InputWidths& widths, InputTexts& values,
                    InputTexts& results, const InputFlags* secret = nullptr);

    [[noreturn]] void SwitchTo(ProgramId next) { throw ProgramSwitch{next}; }
    [[noreturn]] void EndSystem() { throw ProgramSwitch{ProgramId::End}; }

    // Waits for a key (sleeping) and returns it.
    std::string WaitKey() { return sys.WaitKey(); }

    Platform& sys;
    SharedState& G;
    Console& con;
    // Field in which the next form or field input starts editing (0 or 1: the first).
    int StartField = 0;

  protected:
    // Told of every text ShowMessage shows (the access program keeps them in its session log).
    virtual void MessageShown(const std::string& text) { (void)text; }
};

}  // namespace krx
