#include "platform/base/settings.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <iterator>
#include <sstream>

#include "platform/base/bounded_read.hpp"
#include "platform/base/data_dir.hpp"
#include "platform/base/dos_text.hpp"

extern char** environ;

namespace krx {
namespace {

// How a key's value is read. Paths (and device and printer values that are paths) are taken from
// the folder of the file that names them.
enum class Kind {
    Text,          // as written
    Path,          // a file or folder
    Device,        // a device path, "tcp:HOST:PORT" or the name of a built-in port such as "sim"
    Printer,       // a device or file path, or "|command"
    Milliseconds,  // a whole number of milliseconds
    Days,          // a whole number of days
    Choice,        // one of the key's words, in any case
    Codes,         // codes of 1 to 4 letters or digits, separated by commas
    Allow,         // "allow" or "off", in either case; empty is off
};

constexpr int kMaxMilliseconds = 1000;
// Ten years: further back than any record an office keeps to hand.
constexpr int kMaxDays = 3650;

// KRX_ variables of the system that are not settings: the bureau simulator's security code, which
// krx-bureau reads beside the settings. Neither it nor a program started from the same shell
// reports it as a mistyped setting.
const char* const kNotSettings[] = {"KRX_BUREAU_CODE"};

struct Key {
    std::string name;
    Kind kind;
    std::function<std::string&(Settings&)> text;  // every kind but the numbers and Allow
    int Settings::*number = nullptr;              // Milliseconds, Days
    std::vector<std::string> words = {};          // Choice: the values it takes, in lower case
    bool Settings::*flag = nullptr;               // Allow
};

const std::vector<Key>& Table() {
    static const std::vector<Key> table = [] {
        std::vector<Key> t;
        for (size_t n = 1; n <= 2; ++n)
            t.push_back({"COM" + std::to_string(n), Kind::Device,
                         [n](Settings& s) -> std::string& { return s.com[n]; }});
        for (size_t n = 1; n <= 9; ++n)
            t.push_back({"LPT" + std::to_string(n), Kind::Printer,
                         [n](Settings& s) -> std::string& { return s.lpt[n]; }});
        for (size_t d = 0; d < 5; ++d)
            t.push_back({std::string(1, static_cast<char>('A' + d)), Kind::Path,
                         [d](Settings& s) -> std::string& { return s.drive[d]; }});
        auto field = [&t](const char* name, Kind kind, std::string Settings::*member) {
            t.push_back({name, kind, [member](Settings& s) -> std::string& { return s.*member; }});
        };
        field("SCREENS", Kind::Path, &Settings::screens);
        field("LOCKDIR", Kind::Path, &Settings::lockdir);
        field("SHARE", Kind::Path, &Settings::share);
        field("SIM", Kind::Text, &Settings::sim);
        t.push_back({"ESCDELAY", Kind::Milliseconds, nullptr, &Settings::escdelay});
        field("TLSCA", Kind::Path, &Settings::tlsca);
        field("TLSCERT", Kind::Path, &Settings::tlscert);
        field("TLSKEY", Kind::Path, &Settings::tlskey);
        field("LOG", Kind::Path, &Settings::log);
        field("LEDGER", Kind::Path, &Settings::ledger);
        t.push_back({"RESEND_DAYS", Kind::Days, nullptr, &Settings::resend_days});
        t.push_back({"PURPOSE",
                     Kind::Choice,
                     [](Settings& s) -> std::string& { return s.purpose; },
                     nullptr,
                     {"ask", "off"}});
        field("PURPOSES", Kind::Codes, &Settings::purposes);
        t.push_back({"LOGSSN",
                     Kind::Choice,
                     [](Settings& s) -> std::string& { return s.logssn; },
                     nullptr,
                     {"masked", "full"}});
        t.push_back({"RETAIN_DAYS", Kind::Days, nullptr, &Settings::retain_days});
        t.push_back({"RETAIN",
                     Kind::Choice,
                     [](Settings& s) -> std::string& { return s.retain; },
                     nullptr,
                     {"report", "purge"}});
        t.push_back({"CORE", Kind::Allow, nullptr, nullptr, {}, &Settings::core_files});
        return t;
    }();
    return table;
}

const Key* Find(const std::string& name) {
    for (const Key& k : Table())
        if (k.name == name) return &k;
    return nullptr;
}

std::string Stripped(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

std::string Upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// " (did you mean COM1?)" for a name close to one key, else nothing.
std::string Suggestion(const std::string& name, const std::string& prefix) {
    const Key* best = nullptr;
    size_t best_distance = 3;
    for (const Key& k : Table()) {
        size_t d = EditDistance(name, k.name);
        if (d < best_distance && d < k.name.size()) {
            best = &k;
            best_distance = d;
        }
    }
    return best ? " (did you mean " + prefix + best->name + "?)" : "";
}

// A text short and plain enough to be quoted in a message.
std::string Quoted(const std::string& value) {
    bool plain = value.size() <= 40 &&
                 std::all_of(value.begin(), value.end(), [](char c) { return c >= 32 && c <= 126; });
    return plain ? "\"" + value + "\"" : "the value given";
}

bool IsRelativePath(const std::string& value, Kind kind) {
    if (value.empty() || value[0] == '/') return false;
    switch (kind) {
        case Kind::Path:
            return true;
        case Kind::Printer:
            return value[0] != '|';
        case Kind::Device:
            // "sim" and the like name built-in ports, "tcp:" and "tls:" network addresses; only a value
            // with a folder in it is a path.
            return value.find('/') != std::string::npos && Upper(value.substr(0, 4)) != "TCP:" &&
                   Upper(value.substr(0, 4)) != "TLS:";
        case Kind::Text:
        case Kind::Milliseconds:
        case Kind::Days:
        case Kind::Choice:
        case Kind::Codes:
        case Kind::Allow:
            break;
    }
    return false;
}

std::string Lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "CRED, empl" as "CRED,EMPL"; "" when it is not a list of codes.
std::string CodeList(const std::string& value) {
    std::string list;
    std::istringstream in(value);
    std::string code;
    while (std::getline(in, code, ',')) {
        code = Upper(Stripped(code));
        if (code.empty() || code.size() > 4 || !std::all_of(code.begin(), code.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c));
            }))
            return "";
        list += (list.empty() ? "" : ",") + code;
    }
    return value.empty() || value.back() == ',' ? "" : list;
}

// Sets one key from text; returns what is wrong, or "".
std::string Apply(Settings& s, const Key& key, const std::string& value) {
    if (key.kind == Kind::Milliseconds || key.kind == Kind::Days) {
        bool days = key.kind == Kind::Days;
        int most = days ? kMaxDays : kMaxMilliseconds;
        bool digits = !value.empty() && value.size() <= 5 &&
                      std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
        int number = digits ? std::stoi(value) : -1;
        if (number < 0 || number > most)
            return key.name + " must be a whole number of " + (days ? "days" : "milliseconds") +
                   " from 0 to " + std::to_string(most) + ", not " + Quoted(value) + "; it stays " +
                   std::to_string(s.*key.number);
        s.*key.number = number;
        return "";
    }
    if (key.kind == Kind::Choice) {
        std::string word = Lower(value);
        if (std::find(key.words.begin(), key.words.end(), word) == key.words.end())
            return key.name + " must be \"" + key.words[0] + "\" or \"" + key.words[1] + "\", not " +
                   Quoted(value) + "; it stays \"" + key.text(s) + "\"";
        key.text(s) = word;
        return "";
    }
    if (key.kind == Kind::Codes) {
        std::string list = CodeList(value);
        if (list.empty())
            return key.name + " must be codes of 1 to 4 letters or digits separated by commas, not " +
                   Quoted(value) + "; it stays " + key.text(s);
        key.text(s) = list;
        return "";
    }
    if (key.kind == Kind::Allow) {
        std::string word = Upper(value);
        if (word != "ALLOW" && word != "OFF" && !word.empty())
            return key.name + " must be allow or off, not " + Quoted(value) + "; it stays " +
                   (s.*key.flag ? "allow" : "off");
        s.*key.flag = word == "ALLOW";
        return "";
    }
    key.text(s) = value;
    return "";
}

}  // namespace

Settings::Settings() {
    com[1] = "/dev/ttyS0";
    com[2] = "/dev/ttyS1";
    for (size_t n = 1; n <= 9; ++n) lpt[n] = "LPT" + std::to_string(n) + ".TXT";
    screens = "screens";
    lockdir = "/var/lock";
    share = InstalledDataDir();
}

Settings Settings::ForOffice() {
    Settings s;
    const Settings defaults;
    s.LoadFile("krx.conf");
    s.LoadEnvironment();
    // A folder setting with a typing error would otherwise go unnoticed: the installed screens stand
    // in for the office's own without a word.
    auto check_folder = [&s](const char* key, const std::string& folder, const std::string& instead) {
        struct stat st {};
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            s.AddProblem("The " + std::string(key) + " setting names " + folder +
                         ", which is not a folder; " + instead);
    };
    if (s.screens != defaults.screens) check_folder("SCREENS", s.screens, "the installed screens are used");
    if (s.share != defaults.share)
        check_folder("SHARE", s.share, "there are no installed screens or help to fall back on");
    return s;
}

bool Settings::LoadFile(const std::string& path) {
    BoundedText read = ReadBoundedText(path, kSettingsFileBound);
    if (!read.text || read.longer) {
        if (read.longer)
            AddProblem(path + " is longer than a settings file can need (more than " +
                       std::to_string(kSettingsFileBound) + " bytes); the built-in settings are used");
        else if (read.error != ENOENT)
            AddProblem(path + " " + UnreadableReason(read.error, read.kind) +
                       "; the built-in settings are used");
        return false;
    }
    size_t slash = path.rfind('/');
    LoadText(*read.text, path, slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash));
    return true;
}

void Settings::LoadText(const std::string& text, const std::string& source, const std::string& folder) {
    std::istringstream in{std::string(DosText(text))};  // a DOS end-of-file mark ends the settings
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string where = source + " line " + std::to_string(number) + ": ";
        std::string s = Stripped(line);
        if (s.empty() || s[0] == '#') continue;
        size_t eq = s.find('=');
        if (eq == std::string::npos) {
            AddProblem(where + "not a \"KEY = value\" line; it is ignored");
            continue;
        }
        std::string name = Upper(Stripped(s.substr(0, eq)));
        if (!name.empty() && name.back() == ':')
            name.pop_back();  // "B: = /srv/krx" reads like the drive it names
        const Key* key = Find(name);
        if (!key) {
            AddProblem(where + Quoted(name) + " is not a setting" + Suggestion(name, "") +
                       "; the line is ignored");
            continue;
        }
        std::string value = Stripped(s.substr(eq + 1));
        if (!folder.empty() && IsRelativePath(value, key->kind)) value = folder + "/" + value;
        std::string wrong = Apply(*this, *key, value);
        if (!wrong.empty()) AddProblem(where + wrong);
    }
}

void Settings::LoadEnvironment() {
    std::vector<std::string> variables;
    for (char** e = environ; e && *e; ++e) variables.emplace_back(*e);
    LoadEnvironment(variables);
}

void Settings::LoadEnvironment(const std::vector<std::string>& variables) {
    const std::string prefix = "KRX_";
    for (const std::string& v : variables) {
        if (v.compare(0, prefix.size(), prefix) != 0) continue;
        size_t eq = v.find('=');
        std::string variable = v.substr(0, eq);
        if (std::find(std::begin(kNotSettings), std::end(kNotSettings), variable) != std::end(kNotSettings))
            continue;
        std::string name = Upper(variable.substr(prefix.size()));
        const Key* key = Find(name);
        if (!key) {
            AddProblem("The environment variable " + variable + " names no setting" +
                       Suggestion(name, prefix) + "; it is ignored");
            continue;
        }
        std::string wrong = Apply(*this, *key, eq == std::string::npos ? "" : v.substr(eq + 1));
        if (!wrong.empty()) AddProblem("The environment variable " + variable + ": " + wrong);
    }
}

std::string Settings::Get(const std::string& key) const {
    const Key* k = Find(key);
    if (!k) return "";
    // The table's accessors take the settings to write them; reading through them changes nothing.
    Settings& self = const_cast<Settings&>(*this);
    if (k->kind == Kind::Allow) return self.*k->flag ? "allow" : "off";
    return k->number ? std::to_string(self.*k->number) : k->text(self);
}

std::string Settings::Set(const std::string& key, const std::string& value) {
    const Key* k = Find(key);
    if (!k) return Quoted(key) + " is not a setting";
    return Apply(*this, *k, value);
}

std::vector<std::string> Settings::PurposeCodes() const {
    std::vector<std::string> codes;
    std::istringstream in(purposes);
    std::string code;
    while (std::getline(in, code, ',')) codes.push_back(code);
    return codes;
}

std::vector<std::string> Settings::Keys() {
    std::vector<std::string> keys;
    for (const Key& k : Table()) keys.push_back(k.name);
    return keys;
}

}  // namespace krx
