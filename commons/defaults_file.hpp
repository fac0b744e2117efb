// DEFAULT.DAT: twelve lines of configuration, one value each. A value is used only as the defaults
// editor would accept it from its form: printable characters (codes 32 to 126), no longer than its
// field, and for line 12 one drive letter A to E or nothing. Anything else is taken as empty, as an
// unreadable value is, and named in the start-up report. A value of the right characters and length
// that breaks another of the editor's rules (a dial type "X") is kept, for a call refuses it before
// the port opens, and named in the start-up report too.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "commons/defaults.hpp"
#include "commons/shared_state.hpp"
#include "platform/files/files.hpp"
#include "platform/platform.hpp"

namespace krx {

using DefaultsValues = std::array<std::string, 13>;

// The most of DEFAULT.DAT that is read: twelve values of at most 25 characters, with ample room for
// blanks around them. Lines after the twelfth are never used, so a longer file is read no further.
inline constexpr size_t kDefaultsFileBound = 4096;

// DEFAULT.DAT as it reads.
struct StoredDefaults {
    // Its first twelve lines, or as many as it has (untrimmed).
    std::vector<std::string> lines;
    // Why it cannot be used, in plain words ("DEFAULT.DAT is a FIFO, not a file", "DEFAULT.DAT has
    // only 5 of its 12 lines"); "" when it has its twelve lines, and when there is no such file.
    std::string problem;
};
StoredDefaults ReadStoredDefaults(FileStore& files, const std::string& name = "DEFAULT.DAT");

// What line k holds (entry 0 unused): its meaning in messages and its width on the defaults screen.
struct DefaultsLine {
    const char* meaning;
    size_t width;
};
extern const std::array<DefaultsLine, 13> kDefaultsLines;

// Checks lines 1..count of the values (each as it reads with blanks trimmed) against the rules above.
// A value outside them is made empty and returned with its line, its setting and the reason.
std::vector<DefaultsRefusal> RefuseStoredDefaults(DefaultsValues& values, size_t count);

// The sentence that names a refused value: the file, the line, the setting, the reason.
std::string RefusalSentence(const std::string& file, const DefaultsRefusal& refusal);

// The start-up report's sentences on DEFAULT.DAT (named file) as read, values 1..count with their
// blanks trimmed, in line order: each value refused, as RefusalSentence says, and, when the file
// has all its twelve lines, each value kept that breaks the editor's rule of its line (a call would
// refuse it) and a data drive that stands for a folder of the office that is not there.
std::vector<std::string> StoredDefaultsReport(const FileStore& files, const std::string& file,
                                              const DefaultsValues& values, size_t count,
                                              const std::vector<DefaultsRefusal>& refused);

// Reads DEFAULT.DAT as the main menu does at start-up: every line stripped of blanks and checked,
// the named values copied, what the check refused kept in refused_defaults and DEFAULTSLOADED set.
// False (named values and refused_defaults untouched) when the file cannot be opened or holds fewer
// than twelve lines; entries read before it ended keep their values. What the check refused and
// what else StoredDefaultsReport finds go to problems when given, as sentences, and why the file
// could not be used (as StoredDefaults::problem) to unusable.
bool LoadDefaults(SharedState& G, FileStore& files, std::vector<std::string>* problems = nullptr,
                  std::string* unusable = nullptr);

// The code of the first character outside 32..126 that DEFAULT.DAT line `line` holds now (blanks
// trimmed), or -1 when it holds none or cannot be read. LoadDefaults takes such a value as empty, so
// a program that finds a value empty can tell the operator why.
int StoredDefaultsCharacter(FileStore& files, size_t line);

// LoadDefaults, with the start-up report of what it refused shown on the screen.
bool ReadDefaultsAtStart(Platform& sys, SharedState& G, std::string* unusable = nullptr);

// The request files and DEFAULT.DAT as the programs name them, on the data drive (G.DRIVE) when one
// is set: "B:CLIENT.DAT".
void SetRequestPaths(SharedState& G);

// Copies G.DEFAULT entries 1..12 to the named values (line 11 goes to G.PAUSE).
void CopyDefaultsToNamed(SharedState& G);

// The named values as types: numbers read as the programs read them (Val), the printer port as a
// number when it is one, auto-dial as a flag; with them the values the last reading refused.
Defaults DefaultsOf(const SharedState& G);

}  // namespace krx
