// The shape shared by KRX2 (subscriber decodes) and KRX3 (social security numbers for DTEC): one
// request of 15 entries on one form, held in a shared array and written to its request file. ESC
// confirms the entries into the array; F4 deletes the entry the cursor is in and closes the gap;
// F7 sends, F8 goes to the defaults, F9 ends, F10 returns to the menu, each after writing the file.
#pragma once
#include <string>
#include <vector>

#include "commons/program.hpp"
#include "entry/common/request_files.hpp"
#include "forms/edit_form.hpp"
#include "forms/form_tables.hpp"

namespace krx {

// What tells one 15-entry program from the other.
struct ListEntryKind {
    std::string title;  // of the framed start-up screen
    int screen_number = 0;
    const ProgramForm* form = nullptr;
    ListEntries SharedState::*entries = nullptr;
    int16_t SharedState::*loaded = nullptr;
    std::string SharedState::*file = nullptr;
    std::string access;  // G.ACCESS for F7
    int entry_width = 0;
    // Entries that are exactly one of these after trimming are made empty.
    std::vector<std::string> bare_masks;
};

class ListEntry : public Program, private FormHooks {
  public:
    ListEntry(Platform& platform, SharedState& g, ListEntryKind kind);
    void Run() override;

  private:
    FormDef FormSetup() override { return m_kind.form->form; }
    void LoadFields(FieldValueTable& values) override;
    void StoreFields(const FieldValueTable& values) override;
    void ClearRecord() override;

    void StartUp();
    void CarryOut(int fk);
    void Leave(int fk);
    void ShowEntries();

    ListEntries& Entries() { return G.*m_kind.entries; }
    int16_t& Loaded() { return G.*m_kind.loaded; }
    const std::string& File() const { return G.*m_kind.file; }

    ListEntryKind m_kind;
    FormEngine m_form;
    ListEntries m_record{};
};

}  // namespace krx
