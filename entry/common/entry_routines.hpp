// What the three request entry programs share besides their files: the start-up question, the
// message that stays for a key, the cleaning of edited field values and the write-failure text.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "commons/program.hpp"

namespace krx {

inline constexpr std::string_view kLoadFailed = "An error was encountered while loading that file";

// Asks "Create new data (Y/N)" with the field input routine, offering "N" when the request is
// loaded and "Y" when it is not; true for Y. F10 there goes to the main menu.
bool AskCreateNewData(Program& p, bool loaded);

// ShowMessage that leaves its text on row 25: the caller then waits for a key.
void HoldMessage(Program& p, const std::string& text);

// The value with its surrounding blanks removed, and empty when it is then one of the bare masks
// (the literals of a field left unfilled, such as "-  -").
std::string Cleaned(std::string value, const std::vector<std::string>& bare_masks);

// "Could not write NAME: reason" for row 25, within 80 columns; failure is what the file store said.
std::string WriteFailureMessage(const std::string& name, const std::string& failure);

// Leaves an entry program by the key that asked for it, once its request file is written: F7 to the
// access program with G.ACCESS = access, F8 to the defaults editor, F9 ends the system, F10 the menu.
[[noreturn]] void LeaveEntryProgram(Program& p, int function_key, const std::string& access);

}  // namespace krx
