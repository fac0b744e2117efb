/*
 * Turns the stored text into settings in stages: a bounded read yields up to twelve raw lines,
 * LoadDefaults trims them into G.DEFAULT, unusable ones are emptied, and a complete set is copied
 * to the named fields of the shared state. DefaultsOf and SetRequestPaths work from those named
 * fields and not from the file, so they reflect it only after a successful load. Refused values
 * travel beside the emptied ones, so that messages can still say what was there.
 */
#include "commons/defaults_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "commons/defaults_rules.hpp"
#include "commons/startup_report.hpp"
#include "commons/text.hpp"

namespace krx {
namespace {
constexpr size_t kLines = 12;
constexpr size_t kDriveLine = 12;

// Why a value cannot be used, or "".
std::string Refusal(size_t line, const std::string& value) {
    // Tested first, so the drive message below quotes printable text only. Code 127 counts as a
    // control character although it lies above 126; code 200 gets the other wording.
    if (int code = FirstUnsendable(value); code >= 0) {
        return std::string(code < 32 || code == 127 ? "holds a control character"
                                                    : "holds a character that is not plain text") +
               " (code " + std::to_string(code) + ")";
    }
    // Stands before the width test, so "BC" is told which letters are valid and not merely that it
    // is too long. Lower-case "b" is refused too, and a value over 20 characters is not quoted.
    if (line == kDriveLine && !(value.empty() || (value.size() == 1 && value[0] >= 'A' && value[0] <= 'E')))
        return value.size() <= 20 ? "must be empty or one letter from A to E, not \"" + value + "\""
                                  : "must be empty or one letter from A to E";
    // A baud rate of "19200" has 5 characters against a width of 4 and is refused here.
    size_t width = kDefaultsLines[line].width;
    if (value.size() > width)
        return "is " + std::to_string(value.size()) + " characters long; its field holds " +
               std::to_string(width);
    return "";
}

// A count read as the loops of the programs compare with it: i <= Val(text) for whole i.
int WholeCount(const std::string& text) {
    // With "2.5" a loop i <= 2.5 last runs at i = 2, hence the floor. The clamp comes before the
    // cast because converting a double outside int's range is undefined.
    double value = std::floor(Val(text));
    return static_cast<int>(std::clamp(value, -1e9, 1e9));
}

}  // namespace

// Indexed by line number, with a placeholder at 0; the order must match the entries
// CopyDefaultsToNamed reads.
const std::array<DefaultsLine, 13> kDefaultsLines = {{
    {"", 0},
    {"member number", 10},
    {"phone number", 25},
    {"access type", 1},
    {"communications port", 1},
    {"printer port", 1},
    {"auto-dial", 1},
    {"baud rate", 4},
    {"time-out", 2},
    {"dial type", 1},
    {"log-on attempts", 1},
    {"message pause", 1},
    {"data drive", 1},
}};

std::vector<DefaultsRefusal> RefuseStoredDefaults(DefaultsValues& values, size_t count) {
    std::vector<DefaultsRefusal> refused;
    for (size_t line = 1; line <= std::min(count, kLines); ++line) {
        std::string value = Trimmed(values[line]);
        std::string why = Refusal(line, value);
        if (why.empty()) continue;
        // Taken before value is moved into the record on the next line.
        int character = FirstUnsendable(value);
        refused.push_back({line, kDefaultsLines[line].meaning, std::move(value), std::move(why), character});
        values[line].clear();
    }
    return refused;
}

std::string RefusalSentence(const std::string& file, const DefaultsRefusal& refusal) {
    return file + " line " + std::to_string(refusal.line) + " (" + refusal.setting + ") " + refusal.why +
           "; it is taken as empty";
}

std::vector<std::string> StoredDefaultsReport(const FileStore& files, const std::string& file,
                                              const DefaultsValues& values, size_t count,
                                              const std::vector<DefaultsRefusal>& refused) {
    std::vector<std::string> report;
    count = std::min(count, kLines);
    for (size_t line = 1; line <= count; ++line) {
        // A refused value is already empty in values, so its sentence comes from the refusal
        // record and the editor's rules are not applied to it.
        auto taken_as_empty = std::find_if(refused.begin(), refused.end(),
                                           [line](const DefaultsRefusal& r) { return r.line == line; });
        if (taken_as_empty != refused.end()) {
            report.push_back(RefusalSentence(file, *taken_as_empty));
            continue;
        }
        // The values of a file that is not used (fewer than twelve lines) break no rule that matters.
        if (count < kLines) continue;
        std::string broken = BrokenRuleSentence(file, line, Trimmed(values[line]));
        if (!broken.empty()) report.push_back(std::move(broken));
    }
    // Stays empty for a short file, which skips the folder check below; that check also needs a
    // non-empty drive before it reads drive[0].
    std::string drive = count == kLines ? Trimmed(values[kDriveLine]) : "";
    bool refused_drive = std::any_of(refused.begin(), refused.end(),
                                     [](const DefaultsRefusal& r) { return r.line == kDriveLine; });
    // A drive whose setting names a folder that is not there is named with its setting at start-up.
    if (!drive.empty() && !refused_drive && !files.DriveIsSet(drive[0]) && !files.IsFolder(drive + ":"))
        report.push_back(file + " line 12 (data drive) is " + drive + ", but there is no folder " + drive +
                         " in the office folder and no " + drive +
                         " setting names another; the request files cannot be read or saved on drive " +
                         drive);
    return report;
}

void CopyDefaultsToNamed(SharedState& G) {
    G.MEMBER = G.DEFAULT[1];
    G.PHONE = G.DEFAULT[2];
    G.ACCESSTYPE = G.DEFAULT[3];
    G.COMPORT = G.DEFAULT[4];
    G.PRINTER = G.DEFAULT[5];
    G.AUTODIAL = G.DEFAULT[6];
    G.BAUD = G.DEFAULT[7];
    G.TIMEOUT = G.DEFAULT[8];
    G.DIALTYPE = G.DEFAULT[9];
    G.ATTEMPTS = G.DEFAULT[10];
    G.PAUSE = G.DEFAULT[11];
    G.DRIVE = G.DEFAULT[12];
}

StoredDefaults ReadStoredDefaults(FileStore& files, const std::string& name) {
    StoredDefaults stored;
    FileText read = files.ReadText(name, kDefaultsFileBound);
    if (!read.text) {
        // A missing file is no problem to report, yet it yields no lines, so LoadDefaults still
        // returns false.
        if (read.result.error != ENOENT) stored.problem = name + " " + read.Unreadable();
        return stored;
    }
    stored.lines = SplitLines(*read.text);
    // The bound cut the text in mid-line, so the last piece is not a whole value and must not be
    // used as one.
    if (read.longer && !read.text->ends_with('\n')) stored.lines.pop_back();  // unfinished
    if (read.longer && stored.lines.size() < kLines) {
        stored.problem = name + " is too long: line " + std::to_string(stored.lines.size() + 1) +
                         " ends beyond byte " + std::to_string(kDefaultsFileBound);
        return stored;
    }
    // Keeps LoadDefaults within the 13 entries of G.DEFAULT.
    if (stored.lines.size() > kLines) stored.lines.resize(kLines);
    if (stored.lines.size() < kLines)
        stored.problem = name + " has only " + std::to_string(stored.lines.size()) + " of its 12 lines";
    return stored;
}

bool LoadDefaults(SharedState& G, FileStore& files, std::vector<std::string>* problems,
                  std::string* unusable) {
    StoredDefaults stored = ReadStoredDefaults(files);
    if (unusable) *unusable = stored.problem;
    size_t n = stored.lines.size();
    for (size_t i = 1; i <= n; ++i) {
        G.DEFAULT[i] = stored.lines[i - 1];
        Trim(G.DEFAULT[i]);
    }
    // Runs after trimming, so surrounding blanks don't count towards a width, and before the copy,
    // so no refused value reaches a named field.
    std::vector<DefaultsRefusal> refused = RefuseStoredDefaults(G.DEFAULT, n);
    if (problems)
        for (std::string& sentence : StoredDefaultsReport(files, "DEFAULT.DAT", G.DEFAULT, n, refused))
            problems->push_back(std::move(sentence));
    // Placed after the report, so refusals in a short file are still told, but before the copy, so
    // named values never mix two readings.
    if (n < kLines) return false;
    CopyDefaultsToNamed(G);
    G.refused_defaults = std::move(refused);
    G.DEFAULTSLOADED = kYes;
    return true;
}

Defaults DefaultsOf(const SharedState& G) {
    Defaults d;
    d.member = G.MEMBER;
    d.phone = G.PHONE;
    d.access_type = G.ACCESSTYPE;
    d.port = G.COMPORT;
    // "0" gives 0 and "7" gives 7; an empty value leaves the printer unset, which differs from 0.
    if (G.PRINTER.size() == 1 && G.PRINTER[0] >= '0' && G.PRINTER[0] <= '9') d.printer = G.PRINTER[0] - '0';
    d.auto_dial = G.AUTODIAL == "Y";
    d.baud = G.BAUD;
    d.timeout_seconds = Val(G.TIMEOUT);
    d.dial_type = G.DIALTYPE;
    // Attempts become a whole number, while the time-out and the pause keep any fraction.
    d.attempts = WholeCount(G.ATTEMPTS);
    d.pause_seconds = Val(G.PAUSE);
    d.refused = G.refused_defaults;
    return d;
}

int StoredDefaultsCharacter(FileStore& files, size_t line) {
    StoredDefaults stored = ReadStoredDefaults(files);
    if (line < 1 || line > stored.lines.size()) return -1;
    return FirstUnsendable(Trimmed(stored.lines[line - 1]));
}

bool ReadDefaultsAtStart(Platform& sys, SharedState& G, std::string* unusable) {
    std::vector<std::string> problems;
    bool loaded = LoadDefaults(G, sys.files, &problems, unusable);
    // Shown whether or not the load succeeded; the reason for an unusable file goes only to
    // unusable.
    ShowStartupReport(sys, problems);
    return loaded;
}

// Needs G.DRIVE filled first. Starting from the bare names each time keeps a repeated call from
// stacking drive prefixes.
void SetRequestPaths(SharedState& G) {
    G.CLIENTFILE = "CLIENT.DAT";
    G.DECODEFILE = "DECODE.DAT";
    G.SOCSECFILE = "SOCSEC.DAT";
    G.DEFAULTFILE = "DEFAULT.DAT";
    if (!G.DRIVE.empty()) {
        G.CLIENTFILE = G.DRIVE + ":" + G.CLIENTFILE;
        G.DECODEFILE = G.DRIVE + ":" + G.DECODEFILE;
        G.SOCSECFILE = G.DRIVE + ":" + G.SOCSECFILE;
    }
}

}  // namespace krx
