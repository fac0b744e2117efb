#include "access/stored_defaults.hpp"

#include "commons/defaults_file.hpp"
#include "commons/text.hpp"

namespace krx {
namespace {

// The value in force for a line of DEFAULT.DAT.
const std::string& InForce(const SharedState& G, size_t line) {
    switch (line) {
        case 4:
            return G.COMPORT;
        case 5:
            return G.PRINTER;
        case 6:
            return G.AUTODIAL;
        case 7:
            return G.BAUD;
        case 8:
            return G.TIMEOUT;
        case 9:
            return G.DIALTYPE;
        case 10:
            return G.ATTEMPTS;
        default:
            return G.PAUSE;
    }
}

}  // namespace

std::optional<RuleRefusal> RefusedCallDefault(const SharedState& G, FileStore& files) {
    std::vector<std::string> lines = ReadStoredDefaults(files).lines;
    std::vector<size_t> used;
    for (size_t line = 4; line <= 11 && line <= lines.size(); ++line) {
        if (line == 9 && G.AUTODIAL != "Y") continue;  // the dial type goes only into the dial command
        const std::string& value = InForce(G, line);
        // Line numbers start at 1, the vector at 0. With "100" stored for the time-out, a TIMEOUT
        // that is empty or "100" has the line checked, while "60" set since then leaves it out.
        if (value.empty() || value == Trimmed(lines[line - 1])) used.push_back(line);
    }
    return FirstDefaultsRefusal(lines, used);
}

std::optional<RuleRefusal> RefusedFormDefault(FileStore& files, size_t line) {
    return FirstDefaultsRefusal(ReadStoredDefaults(files).lines, {line});
}

}  // namespace krx
