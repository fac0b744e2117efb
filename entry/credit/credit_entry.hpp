// KRX1, the credit inquiry entry: one request at a time on the CLIENT form, the posted requests in
// the shared table G.CLIENT (slots 1 .. G.CLIENTNEXT - 1, the new-record slot at G.CLIENTNEXT) and
// on disk in CLIENT.DAT. ESC posts the request on the form after its checks; F2/F3 browse, F4
// deletes, F5 starts a new request; F7 sends, F8 goes to the defaults, F9 ends, F10 returns to the
// menu, each after writing CLIENT.DAT. A hang-up or termination while the requests are on the
// form writes CLIENT.DAT as F9 would before the process ends.
//
// With 200 posted requests the table has no new-record slot: the form then stands on a blank
// stand-in beyond the table, which is never stored, and F5 or posting from it is refused.
#pragma once
#include "commons/program.hpp"
#include "forms/edit_form.hpp"
#include "forms/way_out.hpp"
#include "requests/request_files.hpp"

namespace krx {

class CreditEntry final : public Program, private FormHooks {
  public:
    CreditEntry(Platform& platform, SharedState& g);
    // Refusal of F5 and of posting while all 200 slots hold posted requests.
    static constexpr const char* kTableFull =
        "No room for more requests: 200 are posted; send or delete some first";
    void Run() override;
    bool KeepsOnEnd() const override { return true; }
    std::string KeepOnEnd() override;

  private:
    FormDef FormSetup() override;
    void LoadFields(FieldValueTable& values) override;
    void StoreFields(const FieldValueTable& values) override;
    void ClearRecord() override;

    void StartUp();
    [[noreturn]] void EditLoop();
    // Cleans the field values; reports whether the form is empty and whether it equals the
    // previous values, which then take the cleaned values.
    void CleanAndCompare(bool& empty, bool& unchanged);
    // ESC and F7-F10: store the cleaned form in its slot, check it and post it. False when a check
    // failed, so the key is not carried out.
    bool PostForm(int function_key, bool empty);
    void BrowseKey(int function_key);
    void LeaveKey(int function_key);
    void DeleteRequest();
    void ShowSlot();

    int Next() const { return PostedClients(G) + 1; }
    // The requests in slot r: the table's, or the blank stand-in beyond a full table.
    ClientRecord Slot(int r) const;

    FormEngine m_form;
    WayOut m_way_out{*this, m_form};
    // The edit loop runs: the table holds the requests to keep.
    bool m_editing = false;
    ClientRecord m_record{};
    ClientRecord m_previous{};
    int m_current = 1;
    int m_failed_field = 0;
};

}  // namespace krx
