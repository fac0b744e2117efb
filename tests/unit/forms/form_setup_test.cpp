// How a pass starts and ends: the hooks, the title and stored screen, the blank masks of new
// records, the variant points, the error signal, and the stop on a broken definition.
#include <gtest/gtest.h>

#include "forms/form_tables.hpp"
#include "tests/unit/forms/form_fixture.hpp"
#include "tests/unit/forms/test_form.hpp"

namespace krx::test {
namespace {

// Checks what surrounds the keystrokes of a pass: which hooks run and when, how much of the screen
// is painted, where editing starts, and how errors are shown. Most tests build a fixture on the
// small test form or on a real program's form, queue keys, and run one or more passes on the same
// engine. Several passes in one Run matter, because the engine remembers between them which form
// it has painted. Where the interesting state is gone by the end, the recorded frames are
// searched.
const std::string kSexMessage = " Only 'M' or 'F' can be entered here. Please re-enter. ";

// A fixture on one program's form, with that program's variant points and blank values.
struct ProgramFixture : FormFixture {
    explicit ProgramFixture(const ProgramForm& p) : FormFixture(p.form, p.variant) {
        // Entry 0 belongs to field 1: ClearRecord writes each blank value to the record one index
        // higher.
        blank_values = p.blank_values;
    }
};

TEST(EditForm, CallsTheHooksInOrderAndHandsTheValuesBack) {
    FormFixture fx(TestForm());
    fx.blank_values = {"OLD"};
    // Two passes are scripted at once: each ESC ends one, and the second EditForm goes on with the
    // keys that are left.
    fx.Type("x").Keys({key::kEsc}).Type("y").Keys({key::kEsc});
    std::vector<std::string> after_first;
    PassResult r = fx.Run([&](FormEngine& e) {
        e.BlankRecord = true;
        e.EditForm();
        // Copied now, because the same log keeps growing during the second pass.
        after_first = fx.calls;
        e.BlankRecord = false;
        e.EditForm();
    });
    EXPECT_EQ(after_first,
              (std::vector<std::string>{"FormSetup", "ClearRecord", "LoadFields", "StoreFields"}));
    // The second pass adds only StoreFields. The form is still the remembered one, so it is not
    // set up again, and without BlankRecord the record is neither cleared nor loaded.
    EXPECT_EQ(fx.calls, (std::vector<std::string>{"FormSetup", "ClearRecord", "LoadFields", "StoreFields",
                                                  "StoreFields"}));
    EXPECT_TRUE(r.returned);
    // Both passes start typing at position 1: "OLD" becomes "XLD  " after the first and "YLD  "
    // after the second.
    EXPECT_EQ(fx.record[kText], "YLD  ");
    EXPECT_EQ(fx.record[kSsn], "   -  -    ");
    EXPECT_EQ(fx.record[kWhole], "    0");
    EXPECT_EQ(r.current_field, kText);
    EXPECT_EQ(r.function_key, FormEngine::kNoFunctionKey);
}

TEST(EditForm, NewRecordsShowTheirMasks) {
    ProgramFixture credit(CreditForm());
    // No keys are queued, so the pass stops at its first wait and the result is the record as laid
    // out, before any editing.
    PassResult c = credit.Pass([](FormEngine& e) { e.BlankRecord = true; });
    EXPECT_EQ(c.values[5], "   -  -    ");
    EXPECT_EQ(c.values[10], "   -  -    ");
    EXPECT_EQ(c.values[6], "  /  /  ");
    EXPECT_EQ(credit.Shows(6), "  /  /  ");
    EXPECT_EQ(c.values[1], std::string(25, ' '));

    ProgramFixture socsec(SocsecForm());
    PassResult s = socsec.Pass([](FormEngine& e) { e.BlankRecord = true; });
    for (int k = 1; k <= 15; ++k) {
        EXPECT_EQ(s.values[k], "   -  -    ") << k;
        EXPECT_EQ(socsec.Shows(k), "   -  -    ") << k;
        EXPECT_EQ(socsec.h.AttrAt(socsec.form.field(k).Row, socsec.form.field(k).Column), 0x70) << k;
    }
}

TEST(EditForm, RepaintsTheWholeScreenOnlyWhenTheFormNumberWasReset) {
    ProgramFixture fx(DefaultsForm());
    fx.Keys({key::kEsc, key::kEsc, key::kEsc});
    std::vector<std::string> first_rows, second_rows, third_rows;
    fx.Run([&](FormEngine& e) {
        e.FieldValues[1] = "1234";
        e.EditForm();
        first_rows = {fx.h.Row(1), fx.h.Row(3), fx.h.Row(11)};
        // Wiping the screen behind the engine's back shows what the next pass really paints:
        // whatever is still missing afterwards was not redrawn.
        fx.h.con.Cls();  // another screen was shown, as the help viewer does
        e.EditForm();
        second_rows = {fx.h.Row(1), fx.h.Row(3), fx.h.Row(11)};
        // Zero makes the engine forget the painted form, so the next pass sets it up and paints
        // all of it again.
        e.remembered_form = 0;
        e.EditForm();
        third_rows = {fx.h.Row(1), fx.h.Row(3), fx.h.Row(11)};
    });
    EXPECT_EQ(first_rows[0].substr(71, 8), "SCREEN 8");
    EXPECT_NE(first_rows[1].find("SYSTEM DEFAULTS"), std::string::npos);
    EXPECT_NE(first_rows[2].find("Communications port"), std::string::npos);
    EXPECT_EQ(second_rows[0], std::string(80, ' '));
    EXPECT_EQ(second_rows[2].find("Communications"), std::string::npos);
    // The field itself is painted again even though the titles and labels around it are not.
    EXPECT_EQ(fx.h.AttrAt(11, 37), 0x70);
    EXPECT_EQ(third_rows, first_rows);
    EXPECT_EQ(fx.h.Text(6, 28, 10), "1234      ");
    // Three passes but two setups: the first pass and the one after the reset.
    EXPECT_EQ(std::count(fx.calls.begin(), fx.calls.end(), "FormSetup"), 2);
}

TEST(EditForm, CreditFormWritesTheEscapeHintAndKeepsTheStatusRow) {
    struct Case {
        const char* program;
        const ProgramForm& form;
        bool hint, blanks;
    } cases[] = {{"KRX1", CreditForm(), true, false},
                 {"KRX2", DecodeForm(), false, true},
                 {"KRX3", SocsecForm(), false, true},
                 {"KRX5", DefaultsForm(), false, true}};
    for (const auto& c : cases) {
        ProgramFixture fx(c.form);
        // One ESC for two passes: the first returns, and the second runs out of keys while
        // editing, which leaves its status row to be read.
        fx.Keys({key::kEsc});
        std::string first_status;
        fx.Run([&](FormEngine& e) {
            e.EditForm();
            first_status = fx.h.Row(25);
            // A marker for the second pass to keep or wipe. Without it, a blank row would look the
            // same in both cases.
            fx.h.con.PrintAt(25, 1, "OLD STATUS");
            e.EditForm();
        });
        EXPECT_EQ(first_status.substr(28, 22) == "Press ESCAPE when done", c.hint) << c.program;
        EXPECT_EQ(fx.h.Text(25, 1, 10) == std::string(10, ' '), c.blanks) << c.program;
    }
}

TEST(EditForm, StartFieldIsTakenOnceExceptInTheDecodeForm) {
    ProgramFixture credit(CreditForm());
    PassResult c = credit.Pass([&](FormEngine&) { credit.program->StartField = 14; });
    EXPECT_EQ(c.current_field, 14);
    EXPECT_EQ(credit.h.screen().cursor.row, 15);
    EXPECT_EQ(credit.h.screen().cursor.col, 51);

    for (const ProgramForm* p : {&CreditForm(), &DecodeForm()}) {
        ProgramFixture fx(*p);
        int start_after = -1;
        fx.Run([&](FormEngine& e) {
            fx.program->StartField = 3;
            try {
                e.EditForm();
            } catch (const ScriptEnded&) {
                // Run hands back engine state only, so StartField is read here, at the moment the
                // engine waits for its first key.
                start_after = fx.program->StartField;
                // Passed on so that Run ends as it normally does; swallowing it would make the
                // pass count as returned.
                throw;
            }
        });
        bool honoured = p == &CreditForm();
        // The credit form takes the 3 and resets StartField to 0. The decode form leaves it at 3
        // and starts in field 1.
        EXPECT_EQ(start_after, honoured ? 0 : 3);
        EXPECT_EQ(fx.h.screen().cursor.row, fx.form.field(honoured ? 3 : 1).Row);
        EXPECT_EQ(fx.h.screen().cursor.col, fx.form.field(honoured ? 3 : 1).Column);
    }
}

TEST(EditForm, AFormWithoutFieldsReturnsAtOnce) {
    FormDef empty;
    empty.screen_tag = "7~X:S=NONE/";
    FormFixture fx(empty);
    PassResult r = fx.Pass();
    // No keys were queued, so returning proves that the engine never waited for one.
    EXPECT_TRUE(r.returned);
    EXPECT_EQ(fx.calls, std::vector<std::string>{"FormSetup"});
}

TEST(EditForm, ExitKey127EndsThePassForwardOutOfTheLastField) {
    FormDef form = TestForm();
    // Character 127 in ExitKeys stands for leaving the last field forward, not for a typed key:
    // the script presses Down.
    form.ExitKeys = std::string("\x1b") + static_cast<char>(127);
    FormFixture fx(form);
    fx.Keys({key::kDown});
    PassResult r = fx.Pass([&](FormEngine&) { fx.program->StartField = kBracketed; });
    EXPECT_TRUE(r.returned);
    EXPECT_EQ(r.current_field, kBracketed);

    FormFixture plain(TestForm());
    plain.Keys({key::kDown});
    // The counterpart with the form's own ExitKeys: Down wraps to field 1 and the pass is still
    // editing when the keys run out.
    EXPECT_FALSE(plain.Pass([&](FormEngine&) { plain.program->StartField = kBracketed; }).returned);
}

TEST(EditForm, ErrorSignalTonesShowsTheMessageAndDiscardsTypeAhead) {
    FormFixture fx(TestForm());
    // The x arrives at second 1 with the three m due at the same moment, and the f at second 2.
    // Only keys already waiting when the error is signalled are thrown away, so the f survives.
    fx.Type("x").TypeAhead("mmm").Type("f");
    PassResult r = fx.Pass([&](FormEngine&) { fx.program->StartField = kSex; });
    // The refusal, as it stood while the program waited for the next key.
    const Screen* shown = nullptr;
    // Keeps the last matching frame. The pointer stays valid because nothing runs, and so nothing
    // is recorded, after this.
    for (const auto& [t, s] : fx.h.frames)
        if (s.RowText(25).find("Only 'M'") != std::string::npos) shown = &s;
    ASSERT_NE(shown, nullptr);
    // Centres the text on the 80 columns: 55 characters give (81 - 55 + 1) / 2 = 13 in whole
    // numbers.
    int col = (81 - static_cast<int>(kSexMessage.size()) + 1) / 2;
    EXPECT_EQ(shown->Text(25, col, static_cast<int>(kSexMessage.size())), kSexMessage);
    EXPECT_EQ(shown->At(25, col).attr, 0x70);
    EXPECT_EQ(shown->cursor.row, 10);
    EXPECT_EQ(shown->cursor.col, 10);
    EXPECT_TRUE(shown->cursor.shown);
    EXPECT_EQ(fx.h.display.tones, 1);
    EXPECT_EQ(fx.h.display.last_tone_hz, 500);
    // The three m typed ahead were thrown away; the f typed later was taken and cleared the message.
    EXPECT_EQ(r.values[kSex], "F");
    EXPECT_EQ(fx.h.Row(25), std::string(80, ' '));
    EXPECT_EQ(r.current_field, kYes);
}

TEST(EditForm, MessageOf59CharactersStartsInColumn11) {
    FormDef form = TestForm();
    // Turning the first field into a number makes a typed letter the quickest way to this message,
    // with no start field to set.
    form.fields[0].Type = 'N';
    form.fields[0].Picture = "99999";
    FormFixture fx(form);
    fx.Type("x");
    fx.Pass();
    const std::string message = " Only numeric values can be entered here. Please re-enter. ";
    ASSERT_EQ(message.size(), 59u);
    EXPECT_EQ(fx.h.Text(25, 11, 59), message);
    // The message's own first character is a blank, so its start cannot be seen from the text
    // alone; column 10 is checked to lie outside it.
    EXPECT_EQ(fx.h.Text(25, 10, 1), " ");
}

TEST(EditForm, CommasAndPeriodsFollowTheProgramsRule) {
    FormVariant rule;
    rule.comma_period = CommaPeriod::Refused;
    rule.comma_fields = {kText};
    FormFixture fx(TestForm(), rule);
    // The first field is on the list of comma fields and keeps the comma, refuses the period and
    // takes the a as A. Down then leads to a field that is not on the list, where the comma is
    // refused as well.
    fx.Type(",.a").Keys({key::kDown}).Type(",");
    PassResult r = fx.Pass();
    EXPECT_EQ(r.values[kText], ",A   ");
    EXPECT_TRUE(fx.h.Shown("Periods not acceptable to KRX; Re-enter"));
    EXPECT_TRUE(fx.h.Shown("Commas and Periods not acceptable to KRX; Re-enter"));
    EXPECT_EQ(r.values[kSsn], "   -  -    ");
}

TEST(EditForm, PendingErrorIsShownOnThePaintedFormUntilTheNextKey) {
    ProgramFixture fx(DefaultsForm());
    fx.Type("1");
    PassResult r = fx.Pass([](FormEngine& e) { e.pending_error = "The defaults were NOT saved: Disk full"; });
    EXPECT_TRUE(fx.h.Shown("The defaults were NOT saved: Disk full"));
    // The key that clears the message is not used up by doing so: the 1 is also typed into the
    // first field.
    EXPECT_EQ(fx.h.Row(25), std::string(80, ' '));
    EXPECT_EQ(r.values[1].substr(0, 1), "1");
}

TEST(EditForm, ValuesArePaintedAsTextNeverAsScreenTags) {
    ProgramFixture fx(DefaultsForm());
    // Text in the form of a screen tag; it has to appear letter by letter instead of being carried
    // out.
    fx.Pass([](FormEngine& e) { e.FieldValues[2] = "~X:S=DEFAULTS/"; });
    EXPECT_EQ(fx.h.Text(7, 28, 14), "~X:S=DEFAULTS/");
}

TEST(EditForm, BrokenDefinitionShowsWhatIsWrongAndEndsTheSystem) {
    FormDef form = TestForm();
    // A picture made only of literals leaves no position where a character could be typed.
    form.fields[0].Picture = "--";
    form.fields[0].Length = 2;
    FormFixture fx(form);
    fx.Type("a").Type(" ");
    PassResult r = fx.Pass();
    EXPECT_EQ(r.switched, ProgramId::End);
    bool shown = false;
    // The system has ended by now, so the message is looked for in the recorded frames, not on the
    // final screen.
    for (const auto& [t, s] : fx.h.frames)
        if (s.Text(5, 11, 29) == "EDIT PICTURE TYPE - NOT FOUND") shown = true;
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace krx::test
