// The form engine: the full-screen form editor of the four form programs. A program owns one
// FormEngine, gives it its form through the four FormHooks and its variant points, and calls
// EditForm for each editing pass. The engine never opens a file, never switches programs and never
// acts on function keys: it hands back the key that ended the pass and the program decides.
//
// Using it:
//
//     class MyProgram : public Program, private FormHooks {
//         FormEngine m_form{*this, *this, CreditForm().variant};
//         FormDef FormSetup() override { return CreditForm().form; }
//         void ClearRecord() override { ...record = blank values... }
//         void LoadFields(FieldValueTable& v) override { ...v[k] = record[k]... }
//         void StoreFields(const FieldValueTable& v) override { ...record[k] = v[k]... }
//         void Run() override {
//             StartField = 1;
//             for (;;) {
//                 m_form.FunctionKey = FormEngine::kNoFunctionKey;
//                 m_form.BlankRecord = ...;      // or put the values into m_form.FieldValues
//                 m_form.EditForm();
//                 m_form.BlankRecord = false;
//                 ...act on m_form.FunctionKey (1-10, or 11 for ESC) and m_form.FieldValues...
//                 m_form.remembered_form = 0;    // after showing another screen: full repaint
//             }
//         }
//     };
//
// A pass: at a full set-up (the first call, or remembered_form reset to 0) FormSetup, the title
// bar and the form's stored screen; with BlankRecord, ClearRecord then LoadFields; every field
// formatted and painted; editing from StartField (which is consumed) or field 1; the pass ends on
// ESC or F1-F10; then every N and D field is checked and editing resumes in the first that fails;
// finally StoreFields. StartField is the program's own (Program::StartField), which FieldInput
// reads as well.
#pragma once
#include <string>
#include <utility>

#include "commons/program.hpp"
#include "forms/field_def.hpp"

namespace krx {

// The program's side of its form. Called only from EditForm.
class FormHooks {
  public:
    virtual ~FormHooks() = default;
    // Selects the form: screen tag, exit keys and field definitions. Called at every full set-up.
    virtual FormDef FormSetup() = 0;
    // FieldValues entry k = record field k, for k = 1..count. Called when BlankRecord is set.
    virtual void LoadFields(FieldValueTable& values) = 0;
    // Record field k = FieldValues entry k, for k = 1..count. Called at the end of every pass.
    virtual void StoreFields(const FieldValueTable& values) = 0;
    // Record fields = their blank values. Called when BlankRecord is set, before LoadFields.
    virtual void ClearRecord() = 0;
};

class FormEngine {
  public:
    // Every program has one form, number 1; remembered_form holding anything else forces a full set-up.
    static constexpr int kFormNumber = 1;
    // FunctionKey when ESC ended the pass.
    static constexpr int kNoFunctionKey = 11;

    FormEngine(Program& program, FormHooks& hooks, FormVariant variant)
        : m_program(program), m_hooks(hooks), m_variant(std::move(variant)) {}
    FormEngine(const FormEngine&) = delete;
    FormEngine& operator=(const FormEngine&) = delete;

    // Runs one editing pass over the form and returns when it has ended and every field passed its
    // check. A broken form definition (the cursor on a picture character that is no placeholder)
    // ends the system after showing what is wrong.
    void EditForm();

    // Set to kNoFunctionKey before the pass; 1-10 afterwards when F1-F10 ended it.
    int FunctionKey = kNoFunctionKey;
    // Start the pass on a blank record: ClearRecord, then LoadFields. Only read; the caller clears it.
    bool BlankRecord = false;
    // The field the cursor is in; after the pass, the one it was in when the pass ended.
    int CurrentField = 1;
    // The text of field k in entry k, as shown: after a pass every non-N value is exactly Length
    // long with its literals in place; N values are right-aligned. Callers Trim them themselves.
    FieldValueTable FieldValues{};
    // The form number last set up; 0 at program start. Set it to 0 after another screen has
    // overwritten the form, and the next EditForm repaints everything.
    int remembered_form = 0;
    // A message the next pass shows on the status row once the form is painted, as a refusal is
    // shown (tone, black on light grey, kept until the next key). Cleared when shown.
    std::string pending_error;

    // The field definitions loaded at the last full set-up.
    const FormDef& form() const { return m_form; }
    const FormVariant& variant() const { return m_variant; }

  private:
    // Set-up, painting, final check and the error signal: edit_form.cpp.
    void Paint(int k);
    bool FinalCheck();
    void ErrorSignal(const std::string& message);
    void ClearError();
    [[noreturn]] void BrokenDefinition(char picture);

    // The keystroke loop: field_editing.cpp.
    void PassLoop();
    void EditField();
    void EnterField();
    bool HandleKey(const std::string& k);
    bool TypedCharacter(char c);
    void StoreCharacter(char c);
    void Advance();
    void LeftStep();
    void FirstPosition();
    void LastPosition();
    void PreviousField();
    void NextField();
    void Insert();
    void Delete();
    bool CheckCurrentField();
    void ShowCursorAt();

    const FieldDef& Def() const { return m_form.field(CurrentField); }
    std::string& Value() { return FieldValues[static_cast<size_t>(CurrentField)]; }
    bool IsNumeric() const { return Def().Type == 'N'; }
    int CursorColumn() const { return Def().Column + m_pos - 1; }

    Program& m_program;
    FormHooks& m_hooks;
    FormVariant m_variant;
    FormDef m_form;

    // Editing state of the running pass.
    int m_pos = 1;              // cursor position in the field, 1..Length
    int m_decimal = 0;          // N fields: decimal position
    bool m_calculator = false;  // N fields: digits enter at the last integer position
    bool m_first_key = false;   // N fields: the next accepted character replaces the whole value
    bool m_field_done = false;
    bool m_pass_done = false;
    int m_last_field = 1;        // the field the cursor was last in
    bool m_error_shown = false;  // a refusal message stands on the status row
    std::string m_error_message;
};

}  // namespace krx
