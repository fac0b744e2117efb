// The rules of the defaults record: errors keep the operator on the form in the failing field,
// warnings are only shown.
#include "commons/defaults_rules.hpp"
#include "defaults/defaults_editor.hpp"

namespace krx {
namespace {

// The editor's message for each rule of kDefaultsRules, by line.
const char* RuleMessage(size_t line) {
    switch (line) {
        case 4:
            return "The communications port must be 1, or 2";
        case 5:
            return "The printer port must be either 0, 1, or 2";
        case 6:
            return "This field must contain either Y or N";
        case 8:
            return "This timeout is too small to expect success";
        case 9:
            return "The auto-dialer is either Pulse (Dial type) or Touch-tone; enter P or T";
        case 10:
            return "Surely you wish to make at least ONE attempt to log on";
        case 12:
            return "The default drive must be a letter from A-E";
    }
    return "";
}

}  // namespace

void DefaultsEditor::ValidateDefaults(const DefaultValues& values, int& error_field) {
    G.PAUSE = std::string(1, '3');  // not = "3": g++ 12 gives a false -Wrestrict warning there
    bool failed = false;
    for (const DefaultsRule& rule : kDefaultsRules) {
        if (rule.passes(values[rule.line])) continue;
        ShowMessage(RuleMessage(rule.line));
        error_field = static_cast<int>(rule.line);
        failed = true;
        break;
    }
    if (!failed) {
        if (!OneLetterOf(values[3], "PEIQ"))
            ShowMessage("WARNING: Access type usually one of: P, E, I, or Q");
        if (!OneOf(values[7], {"300", "1200"}))
            ShowMessage("WARNING: Non-standard baud rate has been selected");
        if (Val(values[11]) < 1) ShowMessage("WARNING: Error messages will flash by very quickly");
    }
    G.PAUSE = values[11];
}

}  // namespace krx
