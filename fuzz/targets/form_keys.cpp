// Key sequences on the four forms. The input is read as keys: a byte 0 followed by a scan code is
// an extended key, any other byte an ordinary key; the first byte chooses the form. After every
// key each value that is not a number is exactly its field's length with its literals in place.
#include "forms/edit_form.hpp"
#include "forms/form_tables.hpp"
#include "fuzz/fuzz_machine.hpp"

namespace {

struct Hooks final : krx::FormHooks {
    explicit Hooks(krx::ProgramForm f) : form(std::move(f)) {}
    krx::FormDef FormSetup() override { return form.form; }
    void LoadFields(krx::FieldValueTable& v) override {
        for (int k = 1; k <= form.form.count(); ++k)
            v[static_cast<size_t>(k)] = record[static_cast<size_t>(k)];
    }
    void StoreFields(const krx::FieldValueTable& v) override {
        for (int k = 1; k <= form.form.count(); ++k)
            record[static_cast<size_t>(k)] = v[static_cast<size_t>(k)];
    }
    void ClearRecord() override {
        for (int k = 1; k <= form.form.count(); ++k)
            record[static_cast<size_t>(k)] = form.blank_values[static_cast<size_t>(k - 1)];
    }
    krx::ProgramForm form;
    krx::FieldValueTable record{};
};

void CheckShape(const krx::FormEngine& e) {
    const krx::FormDef& form = e.form();
    for (int k = 1; k <= form.count(); ++k) {
        const krx::FieldDef& f = form.field(k);
        const std::string& v = e.FieldValues[static_cast<size_t>(k)];
        if (f.Type == 'N') continue;
        if (static_cast<int>(v.size()) != f.Length) __builtin_trap();
        int literals = 0;
        for (int pos = 1; pos <= f.Length && literals < f.LiteralCount; ++pos) {
            if (!krx::IsLiteralAt(f, pos)) continue;
            ++literals;
            if (v[static_cast<size_t>(pos - 1)] != f.Picture[static_cast<size_t>(pos - 1)]) __builtin_trap();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    krx::ProgramForm forms[] = {krx::CreditForm(), krx::DecodeForm(), krx::SocsecForm(), krx::DefaultsForm()};
    Hooks hooks(forms[data[0] % 4]);
    krx::fuzz::Machine m;
    for (size_t i = 1; i < size && i < 4000; ++i) {
        if (data[i] == 0 && i + 1 < size) {
            m.keys.Press(krx::key::Ext(data[i + 1]));
            ++i;
        } else {
            m.keys.Press(std::string(1, static_cast<char>(data[i])));
        }
    }
    m.Run([&](krx::Program& p) {
        krx::FormEngine engine(p, hooks, hooks.form.variant);
        bool painted = false;
        m.keys.on_key = [&](const std::string&) {
            if (painted) CheckShape(engine);
        };
        p.StartField = 1;
        engine.BlankRecord = true;
        for (;;) {
            engine.FunctionKey = krx::FormEngine::kNoFunctionKey;
            painted = true;
            engine.EditForm();
            CheckShape(engine);
            engine.BlankRecord = engine.FunctionKey == 5;
            if (engine.FunctionKey == 1) engine.remembered_form = 0;
        }
    });
    return 0;
}
