// An editing pass from its start to its hand-back: set-up, formatting and painting of the fields,
// the final check, and the error signal that shows a refusal on the status row.
#include "forms/edit_form.hpp"

#include <algorithm>
#include <cmath>

#include "forms/field_checks.hpp"
#include "forms/field_format.hpp"

namespace krx {
namespace {
constexpr double kErrorToneSeconds = 0.1;
const std::string kEscapeHint = "Press ESCAPE when done";
}  // namespace

void FormEngine::EditForm() {
    Console& con = m_program.con;
    if (remembered_form != kFormNumber) {
        m_form = m_hooks.FormSetup();
        con.Locate(1, 1);
        m_program.ShowTitle(m_form.screen_tag);
        if (m_variant.escape_hint) {
            con.Normal();
            con.PrintAt(25, 29, kEscapeHint);
        }
    }
    if (BlankRecord) {
        m_hooks.ClearRecord();
        m_hooks.LoadFields(FieldValues);
    }
    const int count = m_form.count();
    for (int k = 1; k <= count; ++k) {
        auto& value = FieldValues[static_cast<size_t>(k)];
        value = FormatValue(m_form.field(k), value);
        Paint(k);
    }

    CurrentField = 1;
    remembered_form = kFormNumber;
    if (m_variant.honour_start_field && m_program.StartField != 0) {
        int start = m_program.StartField;
        CurrentField = start >= 1 && start <= count ? start : 1;
        m_program.StartField = 0;
    }
    con.Color(7, 0);
    if (m_variant.blank_status_row) con.PrintAt(25, 1, std::string(80, ' '));
    if (count == 0) return;
    con.BlockCursor(true);

    if (!pending_error.empty()) {
        m_pos = 1;
        ErrorSignal(pending_error);
        pending_error.clear();
    }
    do {
        PassLoop();
        con.Color(7, 0);
    } while (!FinalCheck());
    CurrentField = m_last_field;
    m_hooks.StoreFields(FieldValues);
}

// Field values are painted one character at a time, so a value can never form a screen tag.
void FormEngine::Paint(int k) {
    Console& con = m_program.con;
    const FieldDef& f = m_form.field(k);
    con.Color(f.Foreground, f.Background);
    con.ShowCursor(false);
    con.Locate(f.Row, f.Column);
    for (char c : FieldValues[static_cast<size_t>(k)]) con.Print(std::string_view(&c, 1));
}

// Checks every field in order; at the first that fails its message is shown and editing resumes there.
bool FormEngine::FinalCheck() {
    for (int k = 1; k <= m_form.count(); ++k) {
        CurrentField = k;
        std::string message = CheckField(m_form.field(k), FieldValues[static_cast<size_t>(k)]);
        if (!message.empty()) {
            m_pos = std::clamp(m_pos, 1, std::max(1, Def().Length));
            ErrorSignal(message);
            return false;
        }
    }
    return true;
}

void FormEngine::ErrorSignal(const std::string& message) {
    Console& con = m_program.con;
    m_error_shown = true;
    m_error_message = message;
    con.Tone(500, kErrorToneSeconds);
    con.ShowCursor(false);
    con.Color(0, 7);
    int start = CentredColumn(message.size());
    con.PrintAt(25, start, message.substr(0, static_cast<size_t>(81 - start)));
    con.Locate(Def().Row, CursorColumn());
    con.ShowCursor(true);
    m_program.sys.keys.Flush();
}

void FormEngine::ClearError() {
    Console& con = m_program.con;
    m_error_shown = false;
    con.Color(7, 0);
    con.ShowCursor(false);
    con.PrintAt(25, 1, std::string(80, ' '));
    // The key that cleared the message may not move the cursor: put it back in the field.
    ShowCursorAt();
}

void FormEngine::BrokenDefinition(char picture) {
    Console& con = m_program.con;
    con.Print("EDIT PICTURE TYPE " + std::string(1, picture) + " NOT FOUND");
    con.Normal();
    con.ShowCursor(false);
    con.PrintAt(25, 1, std::string(80, ' '));
    con.PrintAt(25, 8, "The form of this program is defined wrongly. Press any key to end.");
    m_program.sys.keys.Flush();
    m_program.WaitKey();
    m_program.EndSystem();
}

}  // namespace krx
