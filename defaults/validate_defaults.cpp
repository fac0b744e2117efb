// The rules of the defaults record: errors keep the operator on the form in the failing field,
// warnings are only shown.
#include "defaults/defaults_editor.hpp"

namespace krx {
namespace {

bool OneOf(const std::string& value, std::initializer_list<const char*> allowed) {
    for (const char* a : allowed)
        if (value == a) return true;
    return false;
}

bool OneLetterOf(const std::string& value, const std::string& letters) {
    return value.size() == 1 && letters.find(value[0]) != std::string::npos;
}

struct Rule {
    int field;
    bool (*passes)(const std::string&);
    const char* message;
};

// In the order they are checked; the first rule broken stops the check.
const Rule kRules[] = {
    {4,
     [](const std::string& v) {
         return OneOf(v, {"1", "2"});
     },
     "The communications port must be 1, or 2"},
    {5,
     [](const std::string& v) {
         return OneOf(v, {"0", "1", "2"});
     },
     "The printer port must be either 0, 1, or 2"},
    {6,
     [](const std::string& v) {
         return OneOf(v, {"Y", "N"});
     },
     "This field must contain either Y or N"},
    {8, [](const std::string& v) { return Val(v) >= 10; }, "This timeout is too small to expect success"},
    {9,
     [](const std::string& v) {
         return OneOf(v, {"P", "T"});
     },
     "The auto-dialer is either Pulse (Dial type) or Touch-tone; enter P or T"},
    {10, [](const std::string& v) { return Val(v) >= 1; },
     "Surely you wish to make at least ONE attempt to log on"},
    {12, [](const std::string& v) { return v.empty() || OneLetterOf(v, "ABCDE"); },
     "The default drive must be a letter from A-E"},
};

}  // namespace

void DefaultsEditor::ValidateDefaults(const DefaultValues& values, int& error_field) {
    G.PAUSE = std::string(1, '3');  // not = "3": g++ 12 gives a false -Wrestrict warning there
    bool failed = false;
    for (const Rule& rule : kRules) {
        if (rule.passes(values[static_cast<size_t>(rule.field)])) continue;
        ShowMessage(rule.message);
        error_field = rule.field;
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
