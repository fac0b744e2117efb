// KRX1's function keys: browsing, deleting and new requests (F1-F6), and the ways out (F7-F10).
#include "entry/common/entry_routines.hpp"
#include "entry/credit/credit_checks.hpp"
#include "entry/credit/credit_entry.hpp"
#include "platform/base/data_dir.hpp"
#include "requests/kept_aside.hpp"

namespace krx {

void CreditEntry::BrowseKey(int fk) {
    switch (fk) {
        case 1:
            ShowHelp();
            m_form.remembered_form = 0;
            break;
        case 2:
            if (m_current > 1) {
                --m_current;
                m_form.BlankRecord = false;
            } else {
                ShowMessage("* Already at First Record *");
            }
            break;
        case 3:
            if (m_current < Next() - 1) {
                ++m_current;
                m_form.BlankRecord = false;
            } else {
                ShowMessage("* Already at Last Record *");
            }
            break;
        case 4:
            DeleteRequest();
            break;
        case 5:
            if (Next() > kMaxClients) {
                ShowMessage(kTableFull);
            } else {
                m_current = Next();
                m_form.BlankRecord = true;
            }
            break;
        default:
            ShowMessage("Function Key F" + std::to_string(fk) + " Not used in this screen");
            break;
    }
}

void CreditEntry::DeleteRequest() {
    int next = Next();
    if (m_current >= next) {
        ShowMessage("Can't delete this record; it isn't posted yet");
        return;
    }
    HoldMessage(*this, "?? Press F4 Again To DELETE This Record ??");
    if (key::FNumber(WaitKey()) != 4) {
        ShowMessage("* DELETE Not Confirmed; Record Not Deleted *");
        return;
    }
    // The requests after the deleted one, and the new-record slot after them, move down one slot.
    for (int r = m_current; r <= next - 1; ++r) G.CLIENT[r] = Slot(r + 1);
    if (next <= kMaxClients) G.CLIENT[next] = ClientRecord{};
    G.CLIENTNEXT = static_cast<float>(next - 1);
    m_form.BlankRecord = false;
}

void CreditEntry::LeaveKey(int fk) {
    if (fk == 7 && Next() - 1 < 1) {
        ShowMessage("There is no data to be Accessed");
        return;
    }
    if (!m_way_out.Save(fk, G.CLIENTFILE, "Could not write " + G.CLIENTFILE,
                        [this] { return WriteClientFile(sys.files, G.CLIENTFILE, G); }))
        return;
    LeaveEntryProgram(*this, fk, "CREDIT");
}

// As F9 does: the request on the form is posted when it passes the checks (silently: nobody may be
// there to read a message), then the table is written. A request that fails its checks (keyed only
// halfway, no city yet) is not posted, but it is not lost either: it is saved beside the table's
// requests in the office folder (CLIENT.DAT.save), as the table is when its file cannot be written.
std::string CreditEntry::KeepOnEnd() {
    if (!m_editing) return "";
    bool empty = false, unchanged = false;
    CleanAndCompare(empty, unchanged);
    std::vector<std::string> unposted;
    std::string why;
    if (!empty && m_current <= kMaxClients) {
        ClientRecord record{};
        for (int k = 1; k <= kClientFields; ++k) record[k] = m_form.FieldValues[k];
        if (auto failed = CheckCreditRecord(record)) {
            unposted.assign(record.begin() + 1, record.end());
            why = failed->message;
        } else {
            G.CLIENT[m_current] = record;
            if (m_current >= Next()) G.CLIENTNEXT = static_cast<float>(m_current + 1);
        }
    }
    FileResult written = WriteClientFile(sys.files, G.CLIENTFILE, G);
    if (written.ok() && unposted.empty()) return "";
    std::vector<std::string> lines = written.ok() ? std::vector<std::string>{} : ClientFileLines(G);
    lines.insert(lines.end(), unposted.begin(), unposted.end());
    KeptAside saved = SaveInstead(sys.files, G.CLIENTFILE, lines);
    std::string where = saved.name.empty() ? "" : AbsolutePath(sys.files.Resolve(saved.name));
    if (!written.ok()) return NotSavedNote(G.CLIENTFILE, written, where);
    return UnpostedNote(why, where);
}

}  // namespace krx
