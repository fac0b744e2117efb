// KRX5, the defaults editor: the twelve values of DEFAULT.DAT on one form, checked with their
// rules after every pass, put into the shared state, and written to DEFAULT.DAT on F9 or F10
// (not written again when it already holds them). A hang-up or termination writes the values last
// accepted by the checks before the process ends.
#pragma once
#include <array>
#include <optional>
#include <string>

#include "commons/program.hpp"
#include "forms/edit_form.hpp"
#include "forms/way_out.hpp"

namespace krx {

// Values 1..12, one per line of DEFAULT.DAT; entry 0 is not used.
using DefaultValues = std::array<std::string, 13>;

class DefaultsEditor final : public Program, private FormHooks {
  public:
    DefaultsEditor(Platform& platform, SharedState& g);
    void Run() override;
    bool KeepsOnEnd() const override { return true; }
    std::string KeepOnEnd() override;

    // Checks the trimmed values in their fixed order. At the first rule broken its message is shown
    // and error_field is set to that field; otherwise the warnings that apply are shown and
    // error_field is left as it is. Every message stays three seconds; G.PAUSE then takes the value
    // of field 11.
    void ValidateDefaults(const DefaultValues& values, int& error_field);
    // Acts on the function key that ended a pass whose values passed the check.
    void DefaultsKeys(int function_key);

  private:
    FormDef FormSetup() override;
    void LoadFields(FieldValueTable& values) override;
    void StoreFields(const FieldValueTable& values) override;
    void ClearRecord() override;

    void LoadStart();
    std::string DefaultFile() const;
    // Writes DEFAULT.DAT from G.DEFAULT before leaving by the key; false (and the next pass shows
    // why and how to leave without saving) when it could not.
    bool SaveDefaults(int function_key);
    FileResult WriteDefaults(const DefaultValues& values);

    FormEngine m_form;
    WayOut m_way_out{*this, m_form};
    DefaultValues m_record{};
    // The values of the last pass that passed the checks, if any.
    std::optional<DefaultValues> m_accepted;
};

}  // namespace krx
