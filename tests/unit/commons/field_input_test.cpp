/*
 * Runs the form editor FieldInput with scripted keys and checks both the values it hands back and
 * the screens it paints. A test describes its fields in a Form, queues keys on a Headless and
 * calls Fill, which runs the editor and turns the ways it can end into an Outcome. Keys have to be
 * queued before Fill, because an editor that wants more than the script holds is ended by
 * ScriptEnded. Tests that look at frames must also switch on record_frames first.
 */
#include <gtest/gtest.h>

#include "drive/headless.hpp"

namespace krx::test {
namespace {

// Parallel arrays counted from 1: Add raises n before storing, so slot 0 stays unused and n is
// both the field count and the last index.
struct Form {
    int n = 0;
    InputTexts labels, values, results;
    InputWidths widths{};
    InputFlags secret{};
    void Add(const std::string& label, float width, const std::string& value, bool is_secret = false) {
        ++n;
        labels[n] = label;
        widths[n] = width;
        values[n] = value;
        secret[n] = is_secret;
    }
};

// switched stays empty when the editor returns normally and names the program when it leaves for
// another one.
struct Outcome {
    std::optional<ProgramId> switched;
    bool waited_for_more = false;
};

// The form is taken by reference so the caller can read results and values afterwards.
Outcome Fill(Headless& h, Form& f, int start = 1) {
    Outcome o;
    try {
        o.switched = h.RunRoutine([&](Program& p) {
            p.StartField = start;
            p.FieldInput(f.n, f.labels, f.widths, f.values, f.results, &f.secret);
        });
    } catch (const ScriptEnded&) {
        o.waited_for_more = true;
    }
    return o;
}

TEST(FieldInput, OneFieldLayoutAndYesNoAnswers) {
    struct Case {
        std::string keys, result;
        bool message;
    } cases[] = {{"y\r", "Y", false}, {"\r", "N", false}, {"Q\ry\r", "Y", true}, {"n\r", "N", false}};
    // In the third case Q is refused with the message and the same field is asked again, so the y
    // that follows gives the answer.
    for (auto& c : cases) {
        Headless h;
        h.G.PAUSE = "1";
        Form f;
        f.Add("Create new data (Y/N)", 1, "N");
        h.record_frames = true;
        h.keys.Type(c.keys);
        ASSERT_FALSE(Fill(h, f).waited_for_more) << c.keys;
        EXPECT_EQ(f.results[1], c.result) << c.keys;
        EXPECT_EQ(f.values[1], c.result);
        bool saw = false;
        // Any frame may supply the message, so it is found even if it has been taken down by the
        // end, and the other cases prove it was not shown at any point.
        for (auto& [t, s] : h.frames) saw |= s.Text(25, 30, 21) == "Must be Y or N answer";
        EXPECT_EQ(saw, c.message) << c.keys;
    }
}

TEST(FieldInput, LabelsDotsAndFieldColumns) {
    Headless h;
    Form f;
    f.Add("Create new data (Y/N)", 1, "N");
    h.record_frames = true;
    h.keys.Type("\r");
    Fill(h, f);
    // The first frame shows the form before a key has changed it. The label is 21 characters and
    // the colon one, so from column 19 the field starts at 19 + 22 = 41.
    const Screen& first = h.frames.front().second;
    EXPECT_EQ(first.Text(14, 19, 23), "Create new data (Y/N):N");
    EXPECT_EQ(first.At(14, 41).attr, kReverse);
    EXPECT_TRUE(first.cursor.shown);
    EXPECT_EQ(first.cursor.row, 14);
    EXPECT_EQ(first.cursor.col, 41);
    // Erased on return.
    EXPECT_EQ(h.Text(14, 19, 61), std::string(61, ' '));

    Headless five;
    Form g;
    // Labels are padded with dots to the longest, 17 characters: Member Number has 13, so it gets
    // four dots before the colon.
    for (const char* l :
         {"Member Number", "Access Type", "KRX Phone Number", "Security Code", "Operator Initials"})
        g.Add(l, 6, "");
    five.record_frames = true;
    five.keys.Type("\x1b");
    Fill(five, g);
    const Screen& s = five.frames.front().second;
    EXPECT_EQ(s.Text(12, 23, 18), "Member Number....:");
    EXPECT_EQ(s.Text(16, 23, 18), "Operator Initials:");
}

TEST(FieldInput, WidthBackspaceAndCapitals) {
    Headless h;
    Form f;
    f.Add("Code", 4, "");
    // With width 4 the e finds no room, so the backspace leaves ABC; had e been stored, ABCD would
    // remain.
    h.keys.Type("abcde\b\r");
    Fill(h, f);
    EXPECT_EQ(f.results[1], "ABC");
    // Codes 123 to 126 become 91 to 94 the same way.
    Headless g;
    Form f2;
    f2.Add("Code", 4, "");
    // Capitals come from subtracting 32, so 123 turns into 91, the opening bracket, and 126 into
    // 94, the caret.
    g.keys.Type("{~\r");
    Fill(g, f2);
    EXPECT_EQ(f2.results[1], "[^");
}

TEST(FieldInput, EmptyEntryKeepsTheValueAndEscEndsTheForm) {
    Headless h;
    Form f;
    for (int i = 1; i <= 5; ++i) f.Add("F" + std::to_string(i), 5, "v" + std::to_string(i));
    // Esc comes without Enter, yet the half-typed entry is taken, and the untouched fields still
    // pass their old values to results.
    h.keys.Type("ab\x1b");
    Fill(h, f);
    EXPECT_EQ(f.results[1], "AB");
    for (int i = 2; i <= 5; ++i) EXPECT_EQ(f.results[i], "v" + std::to_string(i));
}

TEST(FieldInput, UpFromTheStartFieldReachesEarlierFields) {
    Headless h;
    Form f;
    for (int i = 1; i <= 5; ++i) f.Add("F" + std::to_string(i), 5, "");
    h.keys.Press(key::kUp).Type("x\r").Type("y\r\r");  // field 3 "X", field 4 "Y", field 5 empty
    Fill(h, f, 4);
    EXPECT_EQ(f.results[3], "X");
    EXPECT_EQ(f.results[4], "Y");
    EXPECT_EQ(f.results[5], "");
}

TEST(FieldInput, StartBeyondTheLastFieldEditsNothing) {
    Headless h;
    Form f;
    f.Add("A", 3, "old");
    // No keys are queued, so waited_for_more being false proves that the editor did not ask for
    // one.
    EXPECT_FALSE(Fill(h, f, 2).waited_for_more);
    EXPECT_EQ(f.results[1], "old");
}

TEST(FieldInput, F10GoesToTheMainMenu) {
    Headless h;
    Form f;
    f.Add("A", 3, "");
    h.keys.Type("ab").Press(key::F(10));
    EXPECT_EQ(Fill(h, f).switched, ProgramId::KRX0);
    EXPECT_EQ(h.Text(12, 30, 20), "One Moment Please...");
}

TEST(FieldInput, SecretFieldShowsOnlyAsterisks) {
    Headless h;
    Form f;
    f.Add("Security Code", 4, "", true);
    h.keys.Type("ab12");
    h.record_frames = true;
    h.keys.Type("\r");
    Fill(h, f);
    EXPECT_EQ(f.results[1], "AB12");
    // Every frame is searched, since the code could show briefly while it is being typed and be
    // masked later.
    for (auto& [t, s] : h.frames) {
        std::string row = s.RowText(14);
        EXPECT_EQ(row.find("AB"), std::string::npos) << row;
        EXPECT_EQ(row.find("12"), std::string::npos) << row;
    }
    EXPECT_NE(h.frames.back().second.RowText(14).find("****"), std::string::npos);
}

}  // namespace
}  // namespace krx::test
