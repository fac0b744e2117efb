/*
 * Checks the stored screen files against the form tables, and the repainting of a form after its
 * help screen. The first test runs no program: it parses a form's .SCR file and looks up the cells
 * where the table puts the fields. The second queues its keys, runs an entry program headless,
 * then reads both the recorded prompts and the final screen.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "entry/credit/credit_entry.hpp"
#include "entry/decode/decode_entry.hpp"
#include "entry/socsec/socsec_entry.hpp"
#include "tests/unit/entry/entry_fixture.hpp"

namespace krx::test {
namespace {

// Every field position of each form is blank on its stored screen, and the row has a label.
TEST(EntryScreens, LabelsLeaveEveryFieldPositionFree) {
    for (const ProgramForm& form : {CreditForm(), DecodeForm(), SocsecForm(), DefaultsForm()}) {
        // "1~X:S=CLIENT/" paints CLIENT.SCR.
        const std::string& tag = form.form.screen_tag;
        // In the 13-character example "S=" is at 4, so the name starts at 6 and has 13 - 4 - 3 = 6
        // characters; the 3 are "S=" and the closing slash.
        std::string file = tag.substr(tag.find("S=") + 2, tag.size() - tag.find("S=") - 3) + ".SCR";
        std::ifstream in(ScreensDir() + "/" + file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        std::ostringstream text;
        text << in.rdbuf();
        StoredScreen painted = ParseScreenFile(text.str());
        // Rows and columns count from 1. A cell beyond the parsed rows, or beyond the end of a
        // short row, counts as blank.
        auto at = [&](int row, int col) -> uint8_t {
            if (row > static_cast<int>(painted.rows.size())) return ' ';
            const auto& cells = painted.rows[static_cast<size_t>(row - 1)];
            return col > static_cast<int>(cells.size()) ? ' ' : cells[static_cast<size_t>(col - 1)].ch;
        };
        for (int k = 1; k <= form.form.count(); ++k) {
            const FieldDef& f = form.form.field(k);
            for (int c = f.Column; c < f.Column + f.Length; ++c)
                EXPECT_EQ(at(f.Row, c), ' ') << file << " field " << k << " column " << c;
            bool labelled = false;
            for (int c = 1; c < f.Column; ++c) labelled |= at(f.Row, c) != ' ';
            EXPECT_TRUE(labelled) << file << " field " << k;
        }
    }
}

// After the help screen the whole form is painted again, with the values it showed.
TEST(EntryScreens, F1ShowsHelpAndThenRepaintsTheForm) {
    struct {
        ProgramId id;
        const char* file;
        std::string contents, title;
        int row, col;
        std::string shown;
    } cases[] = {
        {ProgramId::KRX1, "CLIENT.DAT", ClientFile(1), "SCREEN 1", 6, 16, "NAME1"},
        {ProgramId::KRX2, "DECODE.DAT",
         Lines({"CODE1", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}), "SCREEN 2", 8, 17,
         "CODE1"},
        {ProgramId::KRX3, "SOCSEC.DAT",
         Lines({"123-45-6789", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}), "SCREEN 3", 9, 7,
         "123-45-6789"},
    };
    for (const auto& c : cases) {
        EntrySystem k;
        k.h.WriteFile(c.file, c.contents);
        k.Type("n\r");
        k.Send({key::F(1), kEsc});
        k.h.Run(c.id);
        bool helped = false;
        for (const auto& s : k.h.prompts) helped |= s.RowText(3).find("* HELP SCREEN *") != std::string::npos;
        EXPECT_TRUE(helped) << c.file;
        // The list programs first paint the title with two blanks before the number, as
        // list_entry_test.cpp expects, so the single blank here tells the repaint from the first
        // painting.
        EXPECT_EQ(k.h.Text(1, 72, 8), c.title) << c.file;
        EXPECT_EQ(k.h.Text(c.row, c.col, static_cast<int>(c.shown.size())), c.shown) << c.file;
    }
}

}  // namespace
}  // namespace krx::test
