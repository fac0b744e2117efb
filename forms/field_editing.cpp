// The keystroke loop of an editing pass: one field at a time edited in place, overwrite mode for
// every type but N, calculator entry for N fields, movement between fields with the field check,
// and ESC or F1-F10 ending the pass.
#include <string_view>

#include "forms/edit_form.hpp"
#include "forms/field_checks.hpp"
#include "forms/value_edits.hpp"

namespace krx {
namespace {

// In an N field the left step stops at these: nothing editable lies left of them.
constexpr std::string_view kNumberStops = " +-";
// In ExitKeys: moving forward out of the last field ends the pass.
constexpr char kExitAtEnd = 127;

}  // namespace

void FormEngine::PassLoop() {
    m_pass_done = false;
    while (!m_pass_done) EditField();
}

void FormEngine::EditField() {
    EnterField();
    while (!m_field_done) {
        std::string k = m_program.WaitKey();
        if (m_error_shown) ClearError();
        // A field check that failed while leaving the field starts the field afresh.
        if (HandleKey(k) && m_error_shown) EnterField();
    }
}

void FormEngine::EnterField() {
    const FieldDef& f = Def();
    if (IsNumeric()) {
        m_first_key = true;
        m_calculator = true;
        m_decimal = DecimalPosition(f);
        m_pos = std::max(1, m_decimal - 1);
    } else {
        m_pos = 1;
    }
    while (m_pos < f.Length && IsLiteralAt(f, m_pos)) ++m_pos;
    ShowCursorAt();
    m_last_field = CurrentField;
    m_field_done = false;
}

// Handles one key; true when the field must be restarted if a field check failed on it.
bool FormEngine::HandleKey(const std::string& k) {
    if (!key::IsExtended(k) && k != key::kBackspace && k != key::kEnter && k != key::kEsc)
        return TypedCharacter(k.empty() ? '\0' : k[0]);

    // No form acts on an Alt key: it is refused, and nothing is typed (a terminal sends Alt+x as
    // ESC and x, which is neither the end of the pass nor an x).
    if (key::IsAlt(k)) {
        m_program.con.Beep();
        return false;
    }
    if (int fn = key::FNumber(k)) {
        FunctionKey = fn;
        m_pass_done = true;
        m_field_done = true;
        return false;
    }
    if (IsNumeric()) {
        if (k == key::kHome || k == key::kEnd) return false;
        if (k == key::kInsert || k == key::kLeft || k == key::kRight || k == key::kBackspace) {
            m_calculator = false;
            m_first_key = false;
        }
    }
    // ExitKeys is a text of characters: an extended key counts by its scan code's character.
    if (m_form.ExitKeys.find(k.back()) != std::string::npos) {
        m_field_done = true;
        m_pass_done = true;
        return false;
    }
    // Backspace acts as Left, Enter as Down; any other extended key does nothing.
    static const std::pair<std::string, void (FormEngine::*)()> kActions[] = {
        {key::kRight, &FormEngine::Advance},      {key::kLeft, &FormEngine::LeftStep},
        {key::kBackspace, &FormEngine::LeftStep}, {key::kUp, &FormEngine::PreviousField},
        {key::kDown, &FormEngine::NextField},     {key::kEnter, &FormEngine::NextField},
        {key::kHome, &FormEngine::FirstPosition}, {key::kInsert, &FormEngine::Insert},
        {key::kDelete, &FormEngine::Delete},      {key::kEnd, &FormEngine::LastPosition},
    };
    for (const auto& [action_key, action] : kActions)
        if (k == action_key) (this->*action)();
    return true;
}

bool FormEngine::TypedCharacter(char typed) {
    if (IsNumeric() && typed == '.') {
        m_calculator = false;
        m_first_key = false;
        Advance();
        return true;
    }
    unsigned char code = static_cast<unsigned char>(typed);
    if (code < 32 || code > 126) return false;
    std::string refusal = CheckCommaPeriod(m_variant, CurrentField, typed);
    if (!refusal.empty()) {
        ErrorSignal(refusal);
        return false;
    }
    CharCheck check = CheckCharacter(Def(), Value(), m_pos, typed);
    if (check.outcome == CharCheck::Outcome::BrokenPicture) BrokenDefinition(check.ch);
    if (check.outcome == CharCheck::Outcome::Refused) {
        ErrorSignal(check.message);
        return false;
    }
    StoreCharacter(check.ch);
    Paint(CurrentField);
    Advance();
    return true;
}

void FormEngine::StoreCharacter(char c) {
    const FieldDef& f = Def();
    std::string& value = Value();
    if (IsNumeric() && m_first_key) {
        value = StoreFirstKey(f, m_pos, c);
        m_first_key = false;
    } else if (!IsNumeric() || !m_calculator) {
        value = Overwrite(f, value, m_pos, c);
    } else if (!value.empty() && value[0] == ' ') {
        value = PushLeft(f, value, m_pos, c);
    } else {
        // The integer part is full: from here on characters overwrite.
        m_calculator = false;
        value = Overwrite(f, value, m_pos, c);
    }
}

void FormEngine::Advance() {
    const FieldDef& f = Def();
    if (IsNumeric() && m_calculator) {
        if (Value().empty() || Value()[0] == ' ') {
            m_pos = std::max(1, m_decimal - 1);
            ShowCursorAt();
            return;
        }
        m_calculator = false;
    }
    do {
        if (m_pos >= f.Length) {
            NextField();
            return;
        }
        ++m_pos;
    } while (IsLiteralAt(f, m_pos));
    ShowCursorAt();
}

void FormEngine::LeftStep() {
    const FieldDef& f = Def();
    do {
        if (m_pos <= 1) {
            PreviousField();
            return;
        }
        if (IsNumeric()) {
            const std::string& value = Value();
            size_t at = static_cast<size_t>(m_pos - 1);
            if (at < value.size() && kNumberStops.find(value[at]) != std::string_view::npos) return;
        }
        --m_pos;
    } while (IsLiteralAt(f, m_pos));
    ShowCursorAt();
}

void FormEngine::FirstPosition() {
    const FieldDef& f = Def();
    m_pos = 1;
    while (m_pos < f.Length && IsLiteralAt(f, m_pos)) ++m_pos;
    ShowCursorAt();
}

void FormEngine::LastPosition() {
    const FieldDef& f = Def();
    m_pos = std::max(1, f.Length);
    while (m_pos > 1 && IsLiteralAt(f, m_pos)) --m_pos;
    ShowCursorAt();
}

void FormEngine::PreviousField() {
    if (!CheckCurrentField()) return;
    m_field_done = true;
    CurrentField = CurrentField == 1 ? m_form.count() : CurrentField - 1;
}

void FormEngine::NextField() {
    if (!CheckCurrentField()) return;
    m_field_done = true;
    bool last = CurrentField == m_form.count();
    if (last && m_form.ExitKeys.find(kExitAtEnd) != std::string::npos) m_pass_done = true;
    CurrentField = last ? 1 : CurrentField + 1;
}

// Insert and Delete keep the value's length; the cursor ends where it was (or, in an N field still
// in calculator mode, at the last integer position).
void FormEngine::Insert() {
    Value() = InsertAt(Def(), Value(), m_pos);
    --m_pos;
    Paint(CurrentField);
    Advance();
}

void FormEngine::Delete() {
    Value() = DeleteAt(Def(), Value(), m_pos);
    --m_pos;
    Paint(CurrentField);
    Advance();
}

bool FormEngine::CheckCurrentField() {
    std::string message = CheckField(Def(), Value());
    if (message.empty()) return true;
    ErrorSignal(message);
    return false;
}

void FormEngine::ShowCursorAt() {
    m_program.con.Locate(Def().Row, CursorColumn());
    m_program.con.ShowCursor(true);
}

}  // namespace krx
