/*
 * Tests stored default values against one table that pairs a line number with a predicate and the
 * wording for messages. FirstDefaultsRefusal walks the requested lines and stops at the first
 * value Reason objects to; the RuleRefusal it returns builds its message from its own fields on
 * demand. BrokenRuleSentence consults the table alone, so it stays silent about characters and
 * length. Both check the line number before the helpers index kDefaultsLines with it.
 */
#include "commons/defaults_rules.hpp"

#include "commons/defaults_file.hpp"
#include "commons/text.hpp"
#include "platform/base/fit_text.hpp"

namespace krx {

bool OneOf(const std::string& value, std::initializer_list<const char*> allowed) {
    for (const char* a : allowed)
        if (value == a) return true;
    return false;
}

bool OneLetterOf(const std::string& value, const std::string& letters) {
    return value.size() == 1 && letters.find(value[0]) != std::string::npos;
}

namespace {

std::string Quoted(const std::string& value) { return value.empty() ? "empty" : "\"" + value + "\""; }

// The rule of the line that the value breaks, or nullptr; its characters and length aside.
const DefaultsRule* BrokenRule(size_t line, const std::string& value) {
    for (const DefaultsRule& rule : kDefaultsRules)
        if (rule.line == line && !rule.passes(value)) return &rule;
    return nullptr;
}

std::optional<std::string> Reason(size_t line, const std::string& value) {
    // The later reasons quote the value, so testing its characters first keeps control codes out
    // of the reason text. Code 7 gives "a control character (code 7)", code 200 "an 8-bit
    // character (code 200)".
    if (int code = FirstUnsendable(value); code >= 0)
        return std::string(code < 32 || code == 127 ? "a control character" : "an 8-bit character") +
               " (code " + std::to_string(code) + ")";
    size_t width = kDefaultsLines[line].width;
    if (value.size() > width)
        return std::to_string(value.size()) + " characters (" + value + "); the editor holds " +
               std::to_string(width);
    if (const DefaultsRule* rule = BrokenRule(line, value))
        return Quoted(value) + "; the editor takes " + rule->takes;
    return std::nullopt;
}

}  // namespace

const std::array<DefaultsRule, 7> kDefaultsRules = {{
    {4,
     [](const std::string& v) {
         return OneOf(v, {"1", "2"});
     },
     "1 or 2"},
    {5,
     [](const std::string& v) {
         return OneOf(v, {"0", "1", "2"});
     },
     "0, 1 or 2"},
    {6,
     [](const std::string& v) {
         return OneOf(v, {"Y", "N"});
     },
     "Y or N"},
    {8, [](const std::string& v) { return Val(v) >= 10; }, "10 or more"},
    {9,
     [](const std::string& v) {
         return OneOf(v, {"P", "T"});
     },
     "P or T"},
    {10, [](const std::string& v) { return Val(v) >= 1; }, "1 or more"},
    {12, [](const std::string& v) { return v.empty() || OneLetterOf(v, "ABCDE"); },
     "one letter from A to E or none"},
}};

std::string RuleRefusal::Message() const {
    std::string setting = kDefaultsLines[line].meaning;
    // Correct only for a first letter from a to z: 't' is 116, and 116 - 97 + 65 = 84, 'T'.
    if (!setting.empty()) setting[0] = static_cast<char>(setting[0] - 'a' + 'A');
    return FitWithin(setting + " in DEFAULT.DAT: " + reason, value);
}

std::optional<RuleRefusal> FirstDefaultsRefusal(const std::vector<std::string>& lines,
                                                const std::vector<size_t>& used) {
    for (size_t line : used) {
        if (line < 1 || line >= kDefaultsLines.size() || line > lines.size()) continue;
        std::string value = Trimmed(lines[line - 1]);
        if (auto reason = Reason(line, value)) return RuleRefusal{line, value, *reason};
    }
    return std::nullopt;
}

std::string BrokenRuleSentence(const std::string& file, size_t line, const std::string& value) {
    if (line < 1 || line >= kDefaultsLines.size()) return "";
    const DefaultsRule* rule = BrokenRule(line, value);
    if (!rule) return "";
    return file + " line " + std::to_string(line) + " (" + kDefaultsLines[line].meaning + ") is " +
           Quoted(value) + "; the defaults editor takes " + rule->takes +
           ", and a call that needs it will not start";
}

}  // namespace krx
