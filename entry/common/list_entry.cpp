/*
 * Runs a start-up question and then an edit loop over one form of entries. Values pass from the
 * form's FieldValues, cleaned, into the shared array reached through m_kind, and back to the form
 * after each function key. Leaving writes that array to the request file first, and a failed save
 * returns to the form. The constructor reads the variant from m_kind, not from the moved
 * parameter, which works because m_kind is declared before m_form.
 */
#include "entry/common/list_entry.hpp"

#include "entry/common/entry_routines.hpp"
#include "platform/base/data_dir.hpp"
#include "requests/kept_aside.hpp"

namespace krx {

ListEntry::ListEntry(Platform& platform, SharedState& g, ListEntryKind kind)
    : Program(platform, g), m_kind(std::move(kind)), m_form(*this, *this, m_kind.form->variant) {}

void ListEntry::LoadFields(FieldValueTable& values) {
    // The form's record hooks work on m_record, which is separate from the shared entries.
    for (int k = 1; k <= kListEntries; ++k) values[k] = m_record[k];
}

void ListEntry::StoreFields(const FieldValueTable& values) {
    for (int k = 1; k <= kListEntries; ++k) m_record[k] = values[k];
}

void ListEntry::ClearRecord() {
    const auto& blank = m_kind.form->blank_values;
    // The blank values count from 0 and the record from 1, so entry 1 takes blank 0.
    for (int k = 1; k <= kListEntries; ++k) m_record[k] = blank[static_cast<size_t>(k - 1)];
}

void ListEntry::ShowEntries() {
    for (int k = 1; k <= kListEntries; ++k) m_form.FieldValues[k] = Entries()[k];
}

void ListEntry::TakeFieldValues() {
    for (int k = 1; k <= kListEntries; ++k) {
        std::string& value = m_form.FieldValues[k];
        // The cleaned text also goes back to the form, so both sides hold the same value.
        value = Cleaned(value, m_kind.bare_masks);
        Entries()[k] = value;
    }
}

void ListEntry::Run() {
    // This must precede StartUp, which reads the file whose path may be set here.
    PrepareStartedAlone(*this);
    StartField = 1;
    StartUp();
    // Set only after StartUp, so that an end during the question does not write a request nobody
    // has edited.
    m_editing = true;
    for (;;) {
        m_form.FunctionKey = FormEngine::kNoFunctionKey;
        m_form.EditForm();
        TakeFieldValues();
        int fk = m_form.FunctionKey;
        // Confirming without a function key has already stored the entries, so editing just
        // resumes.
        if (fk == FormEngine::kNoFunctionKey) continue;
        Loaded() = kYes;
        CarryOut(fk);
        // F4 changes only the shared array; without this copy the next TakeFieldValues would bring
        // the deleted entry back.
        ShowEntries();
    }
}

void ListEntry::StartUp() {
    for (;;) {
        ShowFrame(m_kind.title, m_kind.screen_number);
        if (AskCreateNewData(*this, Loaded() != 0)) {
            // Only the form is emptied here; the shared entries keep their old values until the
            // first TakeFieldValues.
            for (int k = 1; k <= kListEntries; ++k) m_form.FieldValues[k].clear();
            return;
        }
        // A request already loaded is shown from memory, since reading the file again would
        // replace its entries.
        if (!Loaded()) {
            ListFileRead read = ReadListFile(sys.files, File(), m_kind.shape);
            if (read.status != RequestFileStatus::Loaded) {
                ReportLoadFailure(*this, File(), read.fault);
                // After a failed load the question is asked again, now as before with "Y" offered.
                continue;
            }
            Entries() = read.entries;
        }
        ShowEntries();
        return;
    }
}

void ListEntry::CarryOut(int fk) {
    switch (fk) {
        case 1:
            ShowHelp();
            m_form.remembered_form = 0;
            break;
        case 4: {
            int c = m_form.CurrentField;
            // With 15 entries and the cursor in 13, entry 14 moves to 13 and 15 to 14, then 15 is
            // cleared. A field number outside 1 to 15 changes nothing.
            for (int i = c; i >= 1 && i < kListEntries; ++i) Entries()[i] = Entries()[i + 1];
            if (c >= 1 && c <= kListEntries) Entries()[kListEntries].clear();
            break;
        }
        case 7:
        case 8:
        case 9:
        case 10:
            // This comes back only when leaving was refused, and the edit loop then goes on.
            Leave(fk);
            break;
        default:
            ShowMessage("Only function keys F1, F4, F7, F8, F9 and F10 are valid here");
            break;
    }
}

void ListEntry::Leave(int fk) {
    // Only F7 needs data; the other keys may write an empty list.
    if (fk == 7) {
        bool any = false;
        for (int k = 1; k <= kListEntries; ++k) any = any || !Entries()[k].empty();
        if (!any) {
            ShowMessage("There is no data to access");
            return;
        }
    }
    if (!m_way_out.Save(fk, File(), "Could not write " + File(),
                        [this] { return WriteListFile(sys.files, File(), Entries()); }))
        return;
    LeaveEntryProgram(*this, fk, m_kind.access);
}

// As F9 does: the entries on the form become the request, which is written.
std::string ListEntry::KeepOnEnd() {
    // Before editing there is nothing to keep, and the empty string reports no problem.
    if (!m_editing) return "";
    TakeFieldValues();
    Loaded() = kYes;
    FileResult written = WriteListFile(sys.files, File(), Entries());
    if (written.ok()) return "";
    // When the request file cannot be written, the entries are saved under another name, and the
    // note gives its full path if that worked.
    KeptAside saved = SaveInstead(sys.files, File(), ListFileLines(Entries()));
    return NotSavedNote(File(), written,
                        saved.name.empty() ? "" : AbsolutePath(sys.files.Resolve(saved.name)));
}

}  // namespace krx
