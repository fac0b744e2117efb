// What the three request entry programs share besides their files: the start-up when started by
// name, the start-up question, the report of a file that did not load, the cleaning of edited field
// values and the ways out.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "commons/hold_message.hpp"
#include "commons/program.hpp"
#include "requests/load_fault.hpp"

namespace krx {

// Started by name rather than from the main menu (the shared state shows no start-up and names no
// files): reads DEFAULT.DAT and sets the request paths as the main menu's first start does, so
// every key leads where it leads from the menu.
void PrepareStartedAlone(Program& p);

// Where the request files are, found as the main menu's first start finds them: DEFAULT.DAT's data
// drive (a folder by krx.conf) when DEFAULT.DAT loads, the office folder when it does not. Sets
// G.DRIVE and the request paths (and a message pause of 2 seconds without a DEFAULT.DAT).
void FindRequestFiles(SharedState& G, FileStore& files);

// Asks "Create new data (Y/N)" with the field input routine, offering "N" when the request is
// loaded and "Y" when it is not; true for Y. F10 there goes to the main menu.
bool AskCreateNewData(Program& p, bool loaded);

// A request file did not load: keeps a copy of it aside first (kept_aside.hpp), then shows
// "An error was encountered while loading that file", which line is at fault and why, and where the
// copy was kept.
void ReportLoadFailure(Program& p, const std::string& name, const LoadFault& fault);

// The value with its surrounding blanks removed, and empty when it is then one of the bare masks
// (the literals of a field left unfilled, such as "-  -").
std::string Cleaned(std::string value, const std::vector<std::string>& bare_masks);

// Leaves an entry program by the key that asked for it, once its request file is written: F7 to the
// access program with G.ACCESS = access, F8 to the defaults editor, F9 ends the system, F10 the menu.
[[noreturn]] void LeaveEntryProgram(Program& p, int function_key, const std::string& access);

}  // namespace krx
