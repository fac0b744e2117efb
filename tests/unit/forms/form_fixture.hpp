// Runs the form engine inside the headless system on a form given as data, with hooks that keep a
// record and log their calls. Keys are typed one second apart, so the type-ahead an error signal
// discards is only what a test types at the same moment on purpose.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "drive/headless.hpp"
#include "forms/edit_form.hpp"

namespace krx::test {

struct PassResult {
    // The pass ended; otherwise the keys ran out while editing and the rest shows the state then.
    bool returned = false;
    int function_key = 0;
    int current_field = 0;
    FieldValueTable values{};
    std::optional<ProgramId> switched;
};

class FormFixture : public FormHooks {
  public:
    explicit FormFixture(FormDef f, FormVariant v = {}) : form(std::move(f)), variant(std::move(v)) {
        h.record_frames = true;
    }

    FormFixture& Keys(const std::vector<std::string>& keys) {
        for (const auto& k : keys) h.keys.At(++m_time).Press(k);
        return *this;
    }
    // Every character one key.
    FormFixture& Type(const std::string& text) {
        for (char c : text) Keys({std::string(1, c)});
        return *this;
    }
    // Keys due at the same moment as the last one.
    FormFixture& TypeAhead(const std::string& text) {
        h.keys.At(m_time).Type(text);
        return *this;
    }

    // Runs body with a fresh engine of this form; the keys running out ends it.
    PassResult Run(const std::function<void(FormEngine&)>& body) {
        PassResult r;
        r.switched = h.RunRoutine([&](Program& p) {
            FormEngine engine(p, *this, variant);
            program = &p;
            try {
                body(engine);
                r.returned = true;
            } catch (const ScriptEnded&) {
            }
            r.function_key = engine.FunctionKey;
            r.current_field = engine.CurrentField;
            r.values = engine.FieldValues;
        });
        return r;
    }
    // One pass, after before() has set the engine up.
    PassResult Pass(const std::function<void(FormEngine&)>& before = {}) {
        return Run([&](FormEngine& e) {
            if (before) before(e);
            e.EditForm();
        });
    }

    // Cursor position inside field k (1 = its first column), as the screen shows it.
    int CursorPos(int k) const { return h.screen().cursor.col - form.field(k).Column + 1; }
    std::string Shows(int k) const {
        const FieldDef& f = form.field(k);
        return h.Text(f.Row, f.Column, f.Length);
    }

    FormDef FormSetup() override {
        calls.push_back("FormSetup");
        return form;
    }
    void LoadFields(FieldValueTable& values) override {
        calls.push_back("LoadFields");
        for (int k = 1; k <= form.count(); ++k) values[k] = record[k];
    }
    void StoreFields(const FieldValueTable& values) override {
        calls.push_back("StoreFields");
        for (int k = 1; k <= form.count(); ++k) record[k] = values[k];
    }
    void ClearRecord() override {
        calls.push_back("ClearRecord");
        for (auto& r : record) r.clear();
        for (size_t i = 0; i < blank_values.size(); ++i) record[i + 1] = blank_values[i];
    }

    Headless h;
    FormDef form;
    FormVariant variant;
    FieldValueTable record{};
    std::vector<std::string> blank_values;
    std::vector<std::string> calls;
    Program* program = nullptr;

  private:
    double m_time = 0;
};

}  // namespace krx::test
