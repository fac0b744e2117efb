#include "entry/common/entry_routines.hpp"

#include <algorithm>
#include <cmath>

namespace krx {

bool AskCreateNewData(Program& p, bool loaded) {
    InputTexts labels{}, values{}, results{};
    InputWidths widths{};
    labels[1] = "Create new data (Y/N)";
    widths[1] = 1;
    values[1] = loaded ? "N" : "Y";
    p.FieldInput(1, labels, widths, values, results);
    return results[1] == "Y" || results[1] == "y";
}

void HoldMessage(Program& p, const std::string& text) {
    Console& con = p.con;
    int row = con.Row(), col = con.Col();
    con.Normal();
    con.PrintAt(25, 1, std::string(80, ' '));
    con.PrintAt(25, CentredColumn(text.size()), text);
    con.Beep();
    p.Delay(Val(p.G.PAUSE));
    con.Locate(row, col);
}

std::string Cleaned(std::string value, const std::vector<std::string>& bare_masks) {
    Trim(value);
    for (const auto& mask : bare_masks)
        if (value == mask) return "";
    return value;
}

std::string WriteFailureMessage(const std::string& name, const std::string& failure) {
    // The file store names the host path and then the system's reason after the last ": "; the
    // operator knows the file by the name the program uses.
    size_t colon = failure.rfind(": ");
    std::string reason = colon == std::string::npos ? failure : failure.substr(colon + 2);
    std::string text = "Could not write " + name + ": " + reason;
    if (text.size() > 80) text.resize(80);
    return text;
}

void LeaveEntryProgram(Program& p, int function_key, const std::string& access) {
    switch (function_key) {
        case 7:
            p.G.ACCESS = access;
            p.SwitchTo(ProgramId::KRX4);
        case 8:
            p.SwitchTo(ProgramId::KRX5);
        case 9:
            p.con.Cls();
            p.EndSystem();
        default:
            p.SwitchTo(ProgramId::KRX0);
    }
}

}  // namespace krx
