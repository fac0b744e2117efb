/*
 * Runs the credit inquiry screen as a loop around the form engine. StartUp empties or loads the
 * shared table, then each editing pass ends in a key: F1-F6 go to BrowseKey, while ESC and F7-F10
 * must first get through PostForm. m_current names the slot on the form, and m_previous holds the
 * values that tell whether the user has changed anything.
 */
#include "entry/credit/credit_entry.hpp"

#include "entry/common/entry_routines.hpp"
#include "entry/credit/credit_checks.hpp"
#include "forms/form_tables.hpp"

namespace krx {

CreditEntry::CreditEntry(Platform& platform, SharedState& g)
    : Program(platform, g), m_form(*this, *this, CreditForm().variant) {}

FormDef CreditEntry::FormSetup() { return CreditForm().form; }

void CreditEntry::LoadFields(FieldValueTable& values) {
    for (int k = 1; k <= kClientFields; ++k) values[k] = m_record[k];
}

void CreditEntry::StoreFields(const FieldValueTable& values) {
    for (int k = 1; k <= kClientFields; ++k) m_record[k] = values[k];
}

void CreditEntry::ClearRecord() {
    const auto& blank = CreditForm().blank_values;
    // The blank values count from 0, the record fields from 1.
    for (int k = 1; k <= kClientFields; ++k) m_record[k] = blank[static_cast<size_t>(k - 1)];
}

ClientRecord CreditEntry::Slot(int r) const {
    return r >= 1 && r <= kMaxClients ? G.CLIENT[r] : ClientRecord{};
}

void CreditEntry::ShowSlot() {
    ClientRecord slot = Slot(m_current);
    for (int k = 1; k <= kClientFields; ++k) {
        m_form.FieldValues[k] = slot[k];
        // Taking the same values as the form makes an untouched request compare as unchanged.
        m_previous[k] = slot[k];
    }
}

void CreditEntry::Run() {
    PrepareStartedAlone(*this);
    StartField = 1;
    StartUp();
    // Set only once the table is emptied or loaded; until then KeepOnEnd returns without writing,
    // so ending during start-up leaves the file as it was.
    m_editing = true;
    EditLoop();
}

void CreditEntry::StartUp() {
    for (;;) {
        m_current = 1;
        ShowFrame("CREDIT REPORT INFORMATION", 1);
        if (AskCreateNewData(*this, G.CLIENTLOADED != 0)) {
            // With CLIENTNEXT at 1, PostedClients gives 0 and the next post goes to slot 1.
            G.CLIENTNEXT = 1;
            m_form.BlankRecord = true;
            return;
        }
        if (!G.CLIENTLOADED) {
            ClientFileRead read = ReadClientFile(sys.files, G.CLIENTFILE);
            if (read.status != RequestFileStatus::Loaded) {
                ReportLoadFailure(*this, G.CLIENTFILE, read.fault);
                // The table is still untouched here, and the user gets the question again.
                continue;
            }
            PutClientTable(G, read.records);
            G.CLIENTLOADED = kYes;
        }
        ShowSlot();
        return;
    }
}

void CreditEntry::CleanAndCompare(bool& empty, bool& unchanged) {
    empty = true;
    unchanged = true;
    for (int k = 1; k <= kClientFields; ++k) {
        std::string& value = m_form.FieldValues[k];
        value = Cleaned(value, {"/  /", "-  -"});
        if (!value.empty()) empty = false;
        if (value != m_previous[k]) unchanged = false;
        m_previous[k] = value;
    }
}

void CreditEntry::EditLoop() {
    for (;;) {
        // EditForm sets this only for F1-F10, so ESC leaves 11, which falls through to PostForm
        // and matches neither key range.
        m_form.FunctionKey = FormEngine::kNoFunctionKey;
        con.Normal();
        con.PrintAt(25, 1, std::string(80, ' '));
        con.PrintAt(25, 29, "Press ESCAPE when done");
        m_form.EditForm();

        bool empty = false, unchanged = false;
        CleanAndCompare(empty, unchanged);
        int fk = m_form.FunctionKey;

        if (fk >= 1 && fk <= 6) {
            // A refused post has already moved its values into m_previous, so they compare as
            // unchanged; m_failed_field keeps the warning for them.
            if ((!empty && !unchanged) || m_failed_field != 0) {
                HoldMessage(*this,
                            "Entry changed but ESC not pressed; If you do NOT want these changes, press ESC");
                con.Locate(25, 1);
                con.ShowCursor(false);
                if (WaitKey() != key::kEsc) {
                    // If this stayed set, the next pass would clear what was typed.
                    m_form.BlankRecord = false;
                    continue;
                }
            }
            BrowseKey(fk);
            // BrowseKey may have changed m_current or the table, so the form is refilled from the
            // slot.
            ShowSlot();
            G.CLIENTLOADED = kYes;
            continue;
        }

        if (!PostForm(fk, empty)) continue;
        G.CLIENTLOADED = kYes;
        // LeaveKey returns when there is nothing to send or the save fails, and editing goes on.
        if (fk >= 7 && fk <= 10) LeaveKey(fk);
    }
}

bool CreditEntry::PostForm(int fk, bool empty) {
    auto& values = m_form.FieldValues;
    // An empty form skips the checks and leaves CLIENTNEXT alone, so F7-F10 work from a blank
    // new-record slot.
    if (empty) {
        if (m_current <= kMaxClients)
            for (int k = 1; k <= kClientFields; ++k) G.CLIENT[m_current][k].clear();
        return true;
    }
    if (m_current > kMaxClients) {
        // The stand-in beyond a full table: keep what was typed, refuse the key.
        m_failed_field = 1;
        StartField = 1;
        m_form.BlankRecord = false;
        ShowMessage(kTableFull);
        return false;
    }

    auto& slot = G.CLIENT[m_current];
    for (int k = 1; k <= kClientFields; ++k) slot[k] = values[k];
    std::optional<CheckFailure> failed = CheckCreditRecord(slot);
    for (int k = 1; k <= kClientFields; ++k) values[k] = slot[k];
    if (failed) {
        m_failed_field = failed->field;
        ShowMessage(failed->message);
        StartField = failed->field;
        m_form.BlankRecord = false;
        return false;
    }
    m_failed_field = 0;

    if (m_current >= Next()) {
        ++m_current;
        G.CLIENTNEXT = static_cast<float>(m_current);
        m_form.BlankRecord = true;
        for (int k = 1; k <= kClientFields; ++k) values[k].clear();
        if (m_current > kMaxClients && fk == FormEngine::kNoFunctionKey) ShowMessage(kTableFull);
    } else {
        ShowMessage("* Posted *");
        m_form.BlankRecord = false;
    }
    return true;
}

}  // namespace krx
