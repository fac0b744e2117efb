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
    // Acts on a selection at the menu of the run mode (CREDIT or DTEC).
    void Choose(char selection, bool credit);
    void PrintTrace();

    // None forces the menu to be painted afresh.
    enum class Shown { None, Intro, Menu };
    Shown m_screen_on_display = Shown::None;
    std::string m_selection;
};

}  // namespace krx
