// The defaults editor's rules for the values of DEFAULT.DAT, in one place: the editor checks what is
// typed on its form with them, and a program that is about to use a stored value refuses one the
// editor would not take or cannot hold, naming the setting and the value, instead of using it as
// if it were empty.
#pragma once
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace krx {

struct DefaultsRule {
    size_t line;                         // of DEFAULT.DAT, 1..12, as field number of the editor
    bool (*passes)(const std::string&);  // on the value with its blanks trimmed
    const char* takes;                   // what the editor takes, for messages: "1 or 2"
};

// The value is exactly one of the texts, or one of the letters, as the rules and the editor's
// warnings test it. Values are taken as they are: a lower-case letter breaks a rule of capitals.
bool OneOf(const std::string& value, std::initializer_list<const char*> allowed);
bool OneLetterOf(const std::string& value, const std::string& letters);

// In the order the editor checks them; the first one broken stops its check.
extern const std::array<DefaultsRule, 7> kDefaultsRules;

// A stored value that breaks the rule of its line, and why.
struct RuleRefusal {
    size_t line = 0;
    std::string value;  // trimmed, as the file holds it
    // "3 characters (100); the editor holds 2", "\"X\"; the editor takes P or T", "a control
    // character (code 7)"
    std::string reason;
    // "Time-out in DEFAULT.DAT: 3 characters (100); the editor holds 2", the value shortened in its
    // middle when the whole would not fit on the status row.
    std::string Message() const;
};

// The first of the lines named in used (in that order) whose value, blanks trimmed, holds a
// character that is not plain text, is longer than the editor's field, or breaks the editor's rule.
// lines are DEFAULT.DAT's lines as read (line 1 first); a line the file lacks is not checked.
std::optional<RuleRefusal> FirstDefaultsRefusal(const std::vector<std::string>& lines,
                                                const std::vector<size_t>& used);

// For the start-up report: the sentence that names a stored value (blanks trimmed) that breaks
// the editor's rule of its line, though its characters and length are right: "DEFAULT.DAT line 9
// (dial type) is "X"; the defaults editor takes P or T, and a call that needs it will not start".
// "" when the value keeps the rule of its line (or the line has none).
std::string BrokenRuleSentence(const std::string& file, size_t line, const std::string& value);

}  // namespace krx
