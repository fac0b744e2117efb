// KRX0, the main menu: the intro and the defaults on the first run, then the menu of the run mode.
#pragma once
#include "commons/program.hpp"

namespace krx {

class MainMenu final : public Program {
  public:
    using Program::Program;
    void Run() override;

  private:
    void FirstStart();
    void MenuLoop();
    void CreditChoice(char selection);
    void DtecChoice(char selection);
    void PrintTrace();
    [[noreturn]] void StartAccess(const char* kind);

    enum Shown { kNone = 0, kIntro = 1, kMenu = 2 };
    int m_screen_on_display = kNone;
    std::string m_selection;
};

}  // namespace krx
