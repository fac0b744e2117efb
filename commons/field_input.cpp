// The field input routine: a column of labelled one-line fields, every ":" in column 40 and every
// field from column 41, edited one after the other. Typed letters become capitals; a field holding
// Y or N takes only those answers; an empty entry keeps the old value.
#include <algorithm>

#include "commons/program.hpp"
#include "commons/text.hpp"
#include "platform/base/secret_text.hpp"

namespace krx {

// Draws every label and value, then edits: i is the current field, the do loop repeats a field
// whose answer is refused, and the key loop collects one entry in typed. An accepted entry goes
// into both values and results at once, so leaving with Esc keeps the earlier fields and also what
// was typed in the current one. F10 throws out of the routine, so the clearing at the end does not
// run then.
void Program::FieldInput(int n, const InputTexts& labels, const InputWidths& widths, InputTexts& values,
                         InputTexts& results, const InputFlags* secret) {
    // The arrays have 21 entries with entry 0 unused, so 20 is the highest index.
    n = std::clamp(n, 0, 20);
    // The mask is as long as the text, so padding computed from the real length still lines up.
    auto shown = [&](int i, const std::string& text) {
        return secret && (*secret)[i] ? std::string(text.size(), '*') : text;
    };
    // A negative width counts as 0; used as a string length it would become enormous.
    auto width = [&](int i) { return std::max(0, static_cast<int>(widths[i])); };

    sys.keys.Flush();
    // With n = 6 top is 10 and the fields take rows 11 to 16; with n = 20 they take rows 4 to 23.
    int top = 13 - n / 2;
    size_t widest = 0;
    for (int i = 1; i <= n; ++i) widest = std::max(widest, labels[i].size());
    // Dots pad each label to the widest: with a widest of 12, left is 28 and the colon falls in
    // column 28 + 12 = 40.
    int left = 40 - static_cast<int>(widest);

    con.ShowCursor(false);
    for (int i = 1; i <= n; ++i) {
        con.Locate(top + i, std::max(1, left));
        std::string dots(widest - labels[i].size(), '.');
        con.PrintLine(labels[i] + dots + ":" + shown(i, values[i]));
        results[i] = values[i];
    }

    // A StartField beyond n skips the editing, and results then holds the copies just made.
    int i = StartField;
    while (i <= n) {
        if (i < 1) i = 1;
        int next = 0;
        bool retry;
        do {
            retry = false;
            next = 0;
            int row = top + i;
            con.Reverse();
            con.PrintAt(
                row, 41,
                shown(i, values[i]) +
                    std::string(std::max<int>(0, width(i) - static_cast<int>(values[i].size())), ' '));
            con.Locate(row, 41);
            con.ShowCursor(true);
            std::string typed;
            bool untouched = true;
            for (;;) {
                std::string k = WaitKey();
                if (key::IsAlt(k)) {  // no question takes an Alt key
                    con.Beep();
                    continue;
                }
                // The old value stays visible until the first key other than Alt or Esc. Blanking
                // touches the screen only: typed is still empty, so Enter or an arrow alone keeps
                // the old value and it is drawn again below.
                if (k != key::kEsc && untouched) {
                    con.PrintAt(row, 41, std::string(width(i), ' '));
                    con.Locate(row, 41);
                    untouched = false;
                }
                int c = key::CharCode(k);
                if (c >= 32 && c <= 126) {
                    // Characters beyond the width are dropped, so typed never outgrows its field.
                    if (static_cast<int>(typed.size()) < width(i)) {
                        if (c >= 97) c -= 32;
                        typed += static_cast<char>(c);
                        con.Print(shown(i, std::string(1, static_cast<char>(c))));
                    }
                } else if ((k == key::kBackspace || k == key::kLeft) && !typed.empty()) {
                    typed.pop_back();
                    con.Locate(row, con.Col() - 1);
                    con.Print(" ");
                    con.Locate(row, con.Col() - 1);
                } else if (k == key::kEsc) {
                    // Any number above n ends the outer loop, and n is at most 20.
                    next = 1000;
                } else if (k == key::kUp) {
                    // On the first field next stays 0 and the key loop simply goes on; Down on the
                    // last field does the same.
                    if (i > 1) next = i - 1;
                } else if (k == key::kDown) {
                    if (i < n) next = i + 1;
                } else if (key::FNumber(k) == 10) {
                    con.Normal();
                    OneMoment();
                    SwitchTo(ProgramId::KRX0);
                } else if (k == key::kEnter) {
                    break;
                }
                if (next != 0) break;
            }
            // The old value decides whether this is a yes/no question. A refused answer leaves
            // values unchanged, and continue jumps to the loop's test, where retry starts the same
            // field afresh with next cleared, even after an arrow or Esc.
            bool yes_no = (values[i] == "Y" || values[i] == "N") && width(i) == 1;
            if (yes_no && !typed.empty() && typed != "Y" && typed != "N") {
                // Lower-case y and n have been made capitals already.
                con.Normal();
                ShowMessage("Must be Y or N answer");
                con.Locate(row, 41);
                con.ShowCursor(true);
                retry = true;
                continue;
            }
            if (!typed.empty()) values[i] = typed;
            // Must come after the copy into values, or the entry would be lost.
            if (secret && (*secret)[i]) SecretText::Erase(typed);
            results[i] = values[i];
            con.Normal();
            con.PrintAt(
                row, 41,
                shown(i, results[i]) +
                    std::string(std::max<int>(0, width(i) - static_cast<int>(results[i].size())), ' '));
            con.ShowCursor(false);
        } while (retry);
        // Enter leaves next at 0, which means the following field; after the last one that is n +
        // 1 and the loop ends.
        i = next == 0 ? i + 1 : next;
    }

    // Clears from the labels' first column on, so whatever stands to the left of them remains.
    for (int r = top + 1; r <= top + n; ++r)
        con.PrintAt(r, std::max(1, left), std::string(80 - std::max(1, left), ' '));
    con.PrintAt(25, 1, std::string(80, ' '));
    con.ShowCursor(false);
}

}  // namespace krx
