// The shape shared by KRX2 (subscriber decodes) and KRX3 (social security numbers for DTEC): one
// request of 15 entries on one form, held in a shared array and written to its request file. ESC
// confirms the entries into the array; F4 deletes the entry the cursor is in and closes the gap;
// F7 sends, F8 goes to the defaults, F9 ends, F10 returns to the menu, each after writing the file.
// A hang-up or termination while the request is on the form writes the file as F9 would before the
// process ends.
#pragma once
#include <string>
#include <vector>

#include "commons/program.hpp"
#include "forms/edit_form.hpp"
#include "forms/form_tables.hpp"
#include "forms/way_out.hpp"
#include "requests/request_files.hpp"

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
    ListShape shape;     // of the file's entries
    // Entries that are exactly one of these after trimming are made empty.
    std::vector<std::string> bare_masks;
};

class ListEntry : public Program, private FormHooks {
  public:
    ListEntry(Platform& platform, SharedState& g, ListEntryKind kind);
    void Run() override;
    bool KeepsOnEnd() const override { return true; }
    std::string KeepOnEnd() override;

  private:
    FormDef FormSetup() override { return m_kind.form->form; }
    void LoadFields(FieldValueTable& values) override;
    void StoreFields(const FieldValueTable& values) override;
    void ClearRecord() override;

    void StartUp();
    void CarryOut(int fk);
    void Leave(int fk);
    void ShowEntries();
    // Edit loop step 2: the cleaned field values become the entries.
    void TakeFieldValues();

    ListEntries& Entries() { return G.*m_kind.entries; }
    int16_t& Loaded() { return G.*m_kind.loaded; }
    const std::string& File() const { return G.*m_kind.file; }

    ListEntryKind m_kind;
    FormEngine m_form;
    WayOut m_way_out{*this, m_form};
    // The edit loop runs: the field values are the request to keep.
    bool m_editing = false;
    ListEntries m_record{};
};

}  // namespace krx
