// The save before a way out of a form program (F7 to F10 of an entry program, F9 and F10 of the
// defaults editor). A failed write never traps the operator: the form comes back with the reason
// and how to leave without saving, and the same key again asks "Leave without saving? (Y/N)".
// Y leaves as the key would have after a successful write; any other answer stays with everything
// keyed intact, and the key then tries the write again.
#pragma once
#include <functional>
#include <string>

#include "commons/program.hpp"
#include "forms/edit_form.hpp"
#include "platform/files/files.hpp"

namespace krx {

class WayOut {
  public:
    WayOut(Program& program, FormEngine& form) : m_program(program), m_form(form) {}

    // Before leaving by function key `key`: shows "One Moment Please..." and writes the file (name:
    // as the operator knows it) with write(). True when the program may leave: the file is written,
    // or the operator chose to leave without saving. On a failure the message `failed` + ": " + the
    // system's reason is shown, and the next pass of the form shows how to leave without saving.
    bool Save(int key, const std::string& name, const std::string& failed,
              const std::function<FileResult()>& write);

  private:
    bool LeaveWithoutSaving();

    Program& m_program;
    FormEngine& m_form;
    // The key whose write failed last; pressed again it asks before leaving.
    int m_failed_key = 0;
};

// What the operator reads once the terminal is given back when the file could not be written as
// the process ended; saved_in names where it was saved instead ("" when nowhere).
std::string NotSavedNote(const std::string& name, const FileResult& result, const std::string& saved_in);
// The note of a request that failed its checks as the process was ended: why, and where it is saved
// ("" when it could not be).
std::string UnpostedNote(const std::string& why, const std::string& saved_in);

}  // namespace krx
