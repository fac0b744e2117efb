/*
 * Holds settings as a map from key to text, where a later source overwrites an earlier one. The
 * constructor fills in defaults, and the file and the environment are laid over them. The order of
 * the calls decides which wins, so the environment must be loaded last to override the file.
 * Values are kept as text and not checked here.
 */
#include "platform/settings.hpp"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace krx {
namespace {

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

const char* const kKeys[] = {"COM1", "COM2", "LPT1",    "LPT2",    "LPT3",  "LPT4", "LPT5",
                             "LPT6", "LPT7", "LPT8",    "LPT9",    "A",     "B",    "C",
                             "D",    "E",    "SCREENS", "LOCKDIR", "SHARE", "SIM",  "ESCDELAY"};

}  // namespace

Settings::Settings() {
    m_values["COM1"] = "/dev/ttyS0";
    m_values["COM2"] = "/dev/ttyS1";
    for (int n = 1; n <= 9; ++n) m_values["LPT" + std::to_string(n)] = "LPT" + std::to_string(n) + ".TXT";
    m_values["SCREENS"] = "screens";
    m_values["LOCKDIR"] = "/var/lock";
    m_values["SHARE"] = KRX_DATADIR;
    m_values["ESCDELAY"] = "25";
}

bool Settings::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    LoadText(text.str());
    return true;
}

void Settings::LoadText(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::string s = Stripped(line);
        if (s.empty() || s[0] == '#') continue;
        // Only the first '=' splits the line, so a value may hold more of them. An empty value
        // still replaces the default.
        size_t eq = s.find('=');
        if (eq == std::string::npos) continue;
        std::string k = Upper(Stripped(s.substr(0, eq)));
        if (!k.empty() && k.back() == ':') k.pop_back();  // "B: = /srv/krx" reads like the drive it names
        if (!k.empty()) m_values[k] = Stripped(s.substr(eq + 1));
    }
}

void Settings::LoadEnvironment() {
    // Only the listed keys are looked up, whereas the file may set other keys too. A variable set
    // to nothing also overrides, and values are not stripped.
    for (const char* k : kKeys) {
        std::string name = std::string("KRX_") + k;
        if (const char* v = std::getenv(name.c_str())) m_values[k] = v;
    }
}

std::string Settings::Get(const std::string& key) const {
    // Keys match exactly, and those from the file are stored in upper case.
    auto it = m_values.find(key);
    return it == m_values.end() ? "" : it->second;
}

}  // namespace krx
