// What the screen costs: bytes per keystroke in a form field, and the time from exec, from a key
// and from a menu choice to the drawn screen, each beside the same measurement of the harness alone
// (a program that answers with the same screen marks and does nothing else).
#include <algorithm>
#include <functional>
#include <memory>

#include "bench/figures.hpp"
#include "bench/office.hpp"
#include "bench/proc_stats.hpp"

namespace krx::bench {
namespace {

constexpr int kStarts = 30;
constexpr int kSwitches = 30;
constexpr int kFirstSwitches = 10;

struct StartTimes {
    std::vector<double> to_intro, key_to_menu, choice_to_form;
};

// Starts the program (its intro, then a key to the menu) and adds the times in milliseconds.
std::unique_ptr<e2e::PtyProgram> Start(const e2e::Launch& launch, StartTimes& t) {
    double t0 = WallNow();
    auto p = std::make_unique<e2e::PtyProgram>(launch);
    Expect(*p, p->WaitFor([&] { return IntroShown(*p); }), "the intro");
    double t1 = WallNow();
    p->Type(" ");
    Expect(*p, p->WaitFor([&] { return MenuShown(*p); }), "the main menu");
    double t2 = WallNow();
    t.to_intro.push_back((t1 - t0) * 1e3);
    t.key_to_menu.push_back((t2 - t1) * 1e3);
    return p;
}

// "9" at the menu to the drawn defaults form, then F10 back to the menu.
void Switch(e2e::PtyProgram& p, StartTimes& t) {
    double t0 = WallNow();
    p.Type("9");
    Expect(p, p.WaitFor([&] { return DefaultsFormShown(p); }), "the defaults form");
    t.choice_to_form.push_back((WallNow() - t0) * 1e3);
    p.F(10);
    Expect(p, p.WaitFor([&] { return MenuShown(p); }), "the main menu after F10");
}

// The program and the harness alone take turns, so that both see the same load on the machine.
void MeasureStarts(const e2e::Launch& krx, const e2e::Launch& base, StartTimes& krx_times,
                   StartTimes& base_times) {
    std::unique_ptr<e2e::PtyProgram> p, q;
    for (int i = 0; i < kStarts; ++i) {
        p.reset();
        p = Start(krx, krx_times);
        q.reset();
        q = Start(base, base_times);
    }
    for (int i = 0; i < kSwitches; ++i) {
        Switch(*p, krx_times);
        Switch(*q, base_times);
    }
}

// A time figure: the program's median beside the harness alone doing the same step; `deduct` (the
// key's round trip through the harness) is taken off before the goal is checked.
Row TimeRow(const std::string& figure, double krx, double base, double deduct, double goal_ms) {
    Row r;
    r.figure = figure;
    double net = krx - deduct;
    r.measured = deduct > 0 ? Format("%.2f ms (net %.2f)", krx, net) : Format("%.2f ms", krx);
    r.reference = Format("harness alone %.2f ms", base);
    r.ratio = base > 0 ? Format("%.1f", krx / base) : "-";
    r.goal = Format("< %.0f ms", goal_ms);
    r.verdict = net < goal_ms ? Verdict::Met : Verdict::NotMet;
    return r;
}

// A screen as the emulator shows it: the text and reverse video of every row, and the cursor.
struct ShownScreen {
    std::vector<std::string> text, attrs;
    e2e::CursorState cursor;
};

ShownScreen Capture(const e2e::PtyProgram& p) {
    ShownScreen s;
    for (int r = 1; r <= 25; ++r) {
        s.text.push_back(p.Row(r));
        s.attrs.push_back(p.Attrs(r));
    }
    s.cursor = p.Cursor();
    return s;
}

bool Shows(const e2e::PtyProgram& p, const ShownScreen& s) {
    auto c = p.Cursor();
    if (c.row != s.cursor.row || c.col != s.cursor.col || c.visible != s.cursor.visible) return false;
    for (int r = 1; r <= 25; ++r)
        if (p.Row(r) != s.text[r - 1] || p.Attrs(r) != s.attrs[r - 1]) return false;
    return true;
}

// The file the curses reference program draws the screen from.
std::string ScreenFile(const ShownScreen& s) {
    std::string out;
    for (const auto& t : s.text) out += t + "\n";
    for (const auto& a : s.attrs) out += a + "\n";
    return out + Format("%d %d %d\n", s.cursor.row, s.cursor.col, s.cursor.visible ? 1 : 0);
}

// A key at the menu and the screen it leads to, and F10 back.
struct Choice {
    const char* key;
    const char* what;
    ShownScreen screen;
    std::vector<double> krx_ms, curses_ms;
};

// Presses the key and times it to the screen wholly drawn, in milliseconds.
double Timed(e2e::PtyProgram& p, const std::function<void()>& press, const ShownScreen& want,
             const std::string& what) {
    double t0 = WallNow();
    press();
    Expect(p, p.WaitFor([&] { return Shows(p, want); }), what);
    return (WallNow() - t0) * 1e3;
}

}  // namespace

std::vector<Row> NextScreen() {
    e2e::WorkDir work;
    SetUpOffice(work);
    auto krx = StartAtMenu(work);
    krx->WaitForQuiet(0.2);
    ShownScreen menu = Capture(*krx);
    std::vector<Choice> choices = {{"1", "the credit inquiry form", {}, {}, {}},
                                   {"9", "the defaults form", {}, {}, {}}};
    std::vector<std::string> args = {e2e::SourceDir() + "/bench/curses_screens.py", work.Path("menu.scr")};
    work.Write("menu.scr", ScreenFile(menu));
    for (auto& c : choices) {
        krx->Type(c.key);
        krx->WaitForQuiet(0.3);
        c.screen = Capture(*krx);
        std::string file = Format("screen%s.scr", c.key);
        work.Write(file, ScreenFile(c.screen));
        args.push_back(std::string(c.key) + "=" + work.Path(file));
        krx->F(10);
        Expect(*krx, krx->WaitFor([&] { return Shows(*krx, menu); }), "the main menu after F10");
        krx->WaitForQuiet(0.2);
    }
    e2e::PtyProgram curses(e2e::Launch("/usr/bin/python3").Args(args).In(work.path()));
    Expect(curses, curses.WaitFor([&] { return Shows(curses, menu); }), "the curses program's menu");
    std::vector<double> back_krx, back_curses;
    for (int i = 0; i < kSwitches; ++i) {
        for (auto& c : choices) {
            auto type = [&](e2e::PtyProgram& p) { return [&p, &c] { p.Type(c.key); }; };
            auto f10 = [](e2e::PtyProgram& p) { return [&p] { p.F(10); }; };
            c.krx_ms.push_back(Timed(*krx, type(*krx), c.screen, c.what));
            back_krx.push_back(Timed(*krx, f10(*krx), menu, "the main menu after F10"));
            krx->WaitForQuiet(0.02);
            c.curses_ms.push_back(Timed(curses, type(curses), c.screen, c.what));
            back_curses.push_back(Timed(curses, f10(curses), menu, "the main menu after F10"));
            curses.WaitForQuiet(0.02);
        }
    }
    curses.Type("q");
    krx->F(9);  // the office is the running program's until it ends
    krx->WaitExit(5);
    krx.reset();
    // The first key after the start, when nothing of the next program has run yet.
    std::vector<double> first_krx, first_curses;
    const Choice& first = choices.front();
    for (int i = 0; i < kFirstSwitches; ++i) {
        auto k = StartAtMenu(work);
        Expect(*k, k->WaitFor([&] { return Shows(*k, menu); }), "the main menu");
        k->WaitForQuiet(0.05);
        first_krx.push_back(Timed(
            *k, [&] { k->Type(first.key); }, first.screen, first.what));
        e2e::PtyProgram q(e2e::Launch("/usr/bin/python3").Args(args).In(work.path()));
        Expect(q, q.WaitFor([&] { return Shows(q, menu); }), "the curses program's menu");
        q.WaitForQuiet(0.05);
        first_curses.push_back(Timed(
            q, [&] { q.Type(first.key); }, first.screen, first.what));
        q.Type("q");
    }
    std::vector<Row> rows;
    auto row = [&](const std::string& figure, const std::vector<double>& k, const std::vector<double>& q) {
        Row r;
        r.figure = figure;
        double km = Median(k), qm = Median(q);
        r.measured = Format("%.2f ms", km);
        r.reference = Format("curses program %.2f ms", qm);
        r.ratio = qm > 0 ? Format("%.2f", km / qm) : "-";
        r.goal = "<= the curses program";
        r.verdict = qm > 0 && km <= qm ? Verdict::Met : Verdict::NotMet;
        return r;
    };
    for (const auto& c : choices)
        rows.push_back(row(Format("Next screen: menu \"%s\" to %s", c.key, c.what), c.krx_ms, c.curses_ms));
    rows.front().note = Format(
        "median of %d keys each, the system and a small Python curses program (bench/curses_screens.py) "
        "drawing the same screens taking turns; from the key to the whole screen (every cell's text and "
        "reverse video, and the cursor) shown by the emulator",
        kSwitches);
    rows.push_back(row("Next screen: F10 back to the menu", back_krx, back_curses));
    rows.push_back(
        row(Format("Next screen: first \"%s\" after the start", first.key), first_krx, first_curses));
    rows.back().note = Format("median of %d fresh starts of each, taking turns", kFirstSwitches);
    return rows;
}

std::vector<Row> KeystrokeOutput() {
    e2e::WorkDir work;
    SetUpOffice(work);
    auto p = StartAtMenu(work);
    p->Type("9");
    Expect(*p, p->WaitFor([&] { return DefaultsFormShown(*p); }), "the defaults form");
    p->WaitForQuiet(0.2);
    // Digits typed over the member number, then the editing and field keys, one at a time, each
    // until the terminal is quiet.
    std::vector<std::function<void()>> keys;
    for (char c : std::string("98765432")) keys.emplace_back([&p, c] { p->Type(std::string(1, c)); });
    for (VTermKey k : {VTERM_KEY_HOME, VTERM_KEY_RIGHT, VTERM_KEY_LEFT, VTERM_KEY_END, VTERM_KEY_INS,
                       VTERM_KEY_DEL, VTERM_KEY_DOWN, VTERM_KEY_UP})
        keys.emplace_back([&p, k] { p->Key(k); });
    std::vector<double> bytes;
    for (const auto& press : keys) {
        size_t before = p->bytes_received();
        press();
        p->WaitForQuiet(0.15);
        bytes.push_back(static_cast<double>(p->bytes_received() - before));
    }
    // A full repaint of the same form: a window size change makes the program draw every cell.
    size_t before = p->bytes_received();
    p->Resize(25, 81);
    p->WaitForQuiet(0.3);
    double repaint = static_cast<double>(p->bytes_received() - before);

    Row r;
    r.figure = "Keystroke in a form field (defaults form)";
    double median = Median(bytes);
    double most = *std::max_element(bytes.begin(), bytes.end());
    r.measured = Format("%.0f bytes, the largest %.0f", median, most);
    r.reference = Format("full repaint %.0f bytes", repaint);
    r.ratio = repaint > 0 ? Format("%.3f", most / repaint) : "-";
    r.goal = "every key < 20 bytes";
    r.verdict = most < 20 ? Verdict::Met : Verdict::NotMet;
    r.note =
        Format("median and largest of %zu keys: 8 digits, Home, Right, Left, End, Insert, Delete, Down, Up",
               bytes.size());
    return {r};
}

std::vector<Row> StartUpAndSwitching() {
    e2e::WorkDir work;
    SetUpOffice(work);
    StartTimes krx, base;
    MeasureStarts(Krx0Credit(work), e2e::Launch(KRX_BENCH_BASELINE).In(work.path()), krx, base);

    auto sum = [](const StartTimes& t) {
        std::vector<double> total;
        for (size_t i = 0; i < t.to_intro.size(); ++i) total.push_back(t.to_intro[i] + t.key_to_menu[i]);
        return Median(total);
    };
    double round_trip = Median(base.key_to_menu);

    std::vector<Row> rows;
    rows.push_back(TimeRow("Start-up: exec krx0 CREDIT to drawn intro", Median(krx.to_intro),
                           Median(base.to_intro), 0, 20));
    rows.back().note = Format(
        "median of %d starts; the harness alone: the same pseudo-terminal and emulator "
        "with a program that draws the same marks and nothing else",
        kStarts);
    rows.push_back(
        TimeRow("Start-up: exec to drawn menu (key at intro)", sum(krx), sum(base), round_trip, 20));
    rows.push_back(TimeRow("Switching: menu \"9\" to drawn defaults form", Median(krx.choice_to_form),
                           Median(base.choice_to_form), round_trip, 5));
    rows.back().note = Format(
        "median of %d switches; net: without a key's round trip through the harness "
        "alone (%.2f ms)",
        kSwitches, round_trip);
    return rows;
}

}  // namespace krx::bench
