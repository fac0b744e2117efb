// Any keys on any of the four forms: the engine never fails, every value that is not a number stays
// exactly Length long with its literals in place, the screen shows the values, and the cursor rests
// inside the current field on an editable position.
#include <gtest/gtest.h>

#include <random>

#include "forms/form_tables.hpp"
#include "tests/unit/forms/form_fixture.hpp"

namespace krx::test {
namespace {

// Types random keys into each of the four program forms and looks for a state that breaks the
// form's rules. ShapeFault examines the values, the screen and the cursor, both from the clock's
// wait hook while a pass is editing and again after each pass that ends. The first fault found is
// kept and stops the sequences for that form. Each sequence runs passes on one engine until its
// keys are used up.
constexpr int kSequences = 40;
constexpr int kMaxKeys = 100;

std::string ShapeFault(const FormFixture& fx, const FormEngine& e) {
    const FormDef& form = e.form();
    for (int k = 1; k <= form.count(); ++k) {
        const FieldDef& f = form.field(k);
        const std::string& v = e.FieldValues[k];
        std::string where = "field " + std::to_string(k) + " '" + v + "': ";
        // This has to come before the literal check, which indexes v up to the field's length.
        if (f.Type != 'N' && static_cast<int>(v.size()) != f.Length) return where + "length";
        int literals = 0;
        // Counting stops at LiteralCount, so literals beyond that number are not required to be in
        // the value.
        for (int pos = 1; pos <= f.Length && literals < f.LiteralCount; ++pos) {
            if (!IsLiteralAt(f, pos)) continue;
            ++literals;
            if (v[static_cast<size_t>(pos - 1)] != f.Picture[static_cast<size_t>(pos - 1)])
                return where + "literal";
        }
        if (fx.h.Text(f.Row, f.Column, f.Length) != v)
            return where + "screen shows " + fx.h.Text(f.Row, f.Column, f.Length);
    }
    const FieldDef& cur = form.field(e.CurrentField);
    const Cursor& c = fx.h.screen().cursor;
    // Converts the screen column to a position in the field, counted from 1: a cursor standing on
    // the field's own column gives 1.
    int pos = c.col - cur.Column + 1;
    if (c.row != cur.Row || pos < 1 || pos > cur.Length || IsLiteralAt(cur, pos))
        return "cursor at " + std::to_string(c.row) + "," + std::to_string(c.col) + " in field " +
               std::to_string(e.CurrentField);
    return "";
}

std::vector<std::string> KeyPool() {
    std::vector<std::string> pool;
    for (char c : std::string("aZ09-+ ,./~x")) pool.emplace_back(1, c);
    for (const char* c : {"\b", "\r", "\t", "\x01", "\x7f", "\xe9"}) pool.emplace_back(c);
    // Right, Left, Insert and Delete are listed twice, which doubles their chance of being drawn.
    for (const auto& k : {key::kRight, key::kLeft, key::kUp, key::kDown, key::kHome, key::kEnd, key::kInsert,
                          key::kDelete, key::kRight, key::kLeft, key::kInsert, key::kDelete})
        pool.push_back(k);
    for (int scan : {15, 27, 73, 81, 127}) pool.push_back(key::Ext(scan));
    return pool;
}

TEST(EditFormProperty, AnyKeysOnAnyFormKeepEveryValueInShape) {
    // The fixed seed repeats the same run each time, so a reported fault can be reproduced.
    // Changing the pool or the number or order of draws changes everything drawn afterwards.
    std::mt19937 rng(1985);
    const std::vector<std::string> pool = KeyPool();
    // Gives 0 to n - 1; n must be above zero. The plain remainder yields the same draws with every
    // standard library, which uniform_int_distribution does not promise.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };

    for (const ProgramForm* p : {&CreditForm(), &DecodeForm(), &SocsecForm(), &DefaultsForm()}) {
        FormFixture fx(p->form, p->variant);
        fx.blank_values = p->blank_values;
        fx.h.record_frames = false;
        const FormEngine* running = nullptr;
        std::string fault;
        // The hook outlives the engines, which exist only inside Run, so it must do nothing while
        // running is null. A fault already found is not overwritten.
        fx.h.clock.before_wait = [&] {
            if (running && fault.empty()) fault = ShapeFault(fx, *running);
        };
        for (int seq = 0; seq < kSequences && fault.empty(); ++seq) {
            std::vector<std::string> keys;
            int n = 1 + pick(kMaxKeys);
            for (int i = 0; i < n; ++i) {
                // Rolls 0 to 2 give a function key and 3 to 5 give ESC, about 3 percent each, so
                // many keys are usually typed within one pass.
                int roll = pick(100);
                if (roll < 3)
                    keys.push_back(key::F(1 + pick(10)));
                else if (roll < 6)
                    keys.push_back(key::kEsc);
                else
                    keys.push_back(pool[static_cast<size_t>(pick(static_cast<int>(pool.size())))]);
            }
            fx.Keys(keys);
            PassResult r = fx.Run([&](FormEngine& e) {
                running = &e;
                for (int k = 1; k <= p->form.count(); ++k) {
                    const FieldDef& f = p->form.field(k);
                    std::string v(static_cast<size_t>(pick(30)), ' ');
                    // Printable ASCII only, codes 32 to 126.
                    for (auto& c : v) c = static_cast<char>(32 + pick(95));
                    if (f.LiteralCount != 0) {
                        // A value with literals as a request file holds one: its literals in
                        // place, the leading characters before the first of them perhaps gone.
                        v.resize(static_cast<size_t>(f.Length), ' ');
                        for (int pos = 1; pos <= f.Length; ++pos)
                            if (IsLiteralAt(f, pos)) v[static_cast<size_t>(pos - 1)] = PictureAt(f, pos);
                        // Removes between none and all of the characters before the first literal.
                        // For 999-99-9999 the first literal is at index 3, so pick(4) takes away 0
                        // to 3.
                        v.erase(0, static_cast<size_t>(
                                       pick(static_cast<int>(f.Picture.find_first_not_of("ULX#89")) + 1)));
                    }
                    e.FieldValues[k] = v;
                }
                // The loop has no exit of its own: EditForm throws ScriptEnded when the keys run
                // out, and Run catches it.
                for (;;) {
                    e.FunctionKey = FormEngine::kNoFunctionKey;
                    e.BlankRecord = pick(4) == 0;
                    if (pick(5) == 0) e.remembered_form = 0;
                    // Ranges from 0 to one past the last field, so start values outside the form
                    // are tried too.
                    fx.program->StartField = pick(p->form.count() + 2);
                    e.EditForm();
                    EXPECT_TRUE(e.FunctionKey >= 1 && e.FunctionKey <= 11);
                    if (fault.empty()) fault = ShapeFault(fx, e);
                }
            });
            // The engine was destroyed when Run returned; a pointer left here would dangle at the
            // next wait.
            running = nullptr;
            // A stop on a broken definition would show up as a switch to another program.
            EXPECT_FALSE(r.switched.has_value());
        }
        EXPECT_EQ(fault, "") << p->form.screen_tag;
    }
}

}  // namespace
}  // namespace krx::test
