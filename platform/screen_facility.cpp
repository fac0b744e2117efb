/*
 * Loads a stored screen from the first candidate file that opens and parses it into cells, acting
 * on the colour markers as it goes. A file for the current mode is looked for in all folders
 * before the plain one is looked for in any.
 */
#include "platform/screen_facility.hpp"

#include <fstream>
#include <sstream>

#include "platform/cp437.hpp"

namespace krx {

StoredScreen ParseScreenFile(const std::string& utf8) {
    StoredScreen s;
    std::istringstream in(utf8);
    std::string line;
    // Kept across lines, so a '|' still in force at the end of one row colours the next row too.
    uint8_t attr = kNormal;
    while (std::getline(in, line) && s.rows.size() < kRows) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string codes = Utf8ToCp437(line);
        std::vector<Cell> row;
        for (size_t i = 0; i < codes.size() && row.size() < kCols; ++i) {
            char c = codes[i];
            // A marker followed by an apostrophe is an ordinary character: |' paints both cells,
            // while A|B\C paints three, only B reversed.
            bool quoted = i + 1 < codes.size() && codes[i + 1] == '\'';
            if ((c == '|' || c == '\\') && !quoted) {
                attr = c == '|' ? kReverse : kNormal;
                continue;
            }
            row.push_back(Cell{static_cast<uint8_t>(c), attr});
        }
        s.rows.push_back(std::move(row));
    }
    return s;
}

std::optional<StoredScreen> ScreenFacility::Load(const std::string& name) const {
    std::vector<std::string> files;
    if (!m_mode.empty()) files.push_back(name + "." + m_mode + ".SCR");
    files.push_back(name + ".SCR");
    for (const auto& f : files) {
        for (const auto& dir : m_dirs) {
            std::ifstream in(dir + "/" + f, std::ios::binary);
            if (!in) continue;
            std::ostringstream text;
            text << in.rdbuf();
            return ParseScreenFile(text.str());
        }
    }
    return std::nullopt;
}

}  // namespace krx
