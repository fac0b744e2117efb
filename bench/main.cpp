// krx_bench: measures the system's figures against their references and prints one table.
//   krx_bench                 every figure
//   krx_bench keys startup    only the named ones (waiting, terminal, keys, startup, screens, memory, delay,
//   call, ledger)
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "bench/figures.hpp"
#include "bench/proc_stats.hpp"

namespace {

// Ties the name accepted on the command line to the function that returns its rows. goal is read
// only for the row that stands in when measure throws; otherwise the rows bring their own goal
// text.
struct Figure {
    const char* name;
    const char* what;
    const char* goal;
    std::function<std::vector<krx::bench::Row>()> measure;
};

}  // namespace

int main(int argc, char** argv) {
    using namespace krx::bench;
    const Figure figures[] = {
        {"waiting", "CPU while waiting", "< 0.01 CPU s/s, <= 1 wake-up/s", WaitingCpu},
        {"terminal", "Terminal mode throughput", "against picocom, C-Kermit and cat", TerminalThroughput},
        {"keys", "Screen output per keystroke", "every key < 20 bytes", KeystrokeOutput},
        {"startup", "Start-up and switching", "< 20 ms, < 5 ms", StartUpAndSwitching},
        {"screens", "The next screen against curses", "<= the curses program", NextScreen},
        {"memory", "Resident memory at the menu", "<= 5 MB", MenuMemory},
        {"delay", "Timing accuracy of Delay", "< 1 ms", DelayAccuracy},
        {"call", "Whole call: overhead and peak memory", "< 1 %, < 8 MB", WholeCall},
        {"ledger", "Inquiry ledger: append, verify, look-up", "< 1 ms, < 2 s", LedgerFigures},
    };
    std::vector<std::string> wanted(argv + 1, argv + argc);
    // Every name is checked before anything is measured, so "krx_bench keys foo" ends with exit
    // code 2 and no figure run.
    for (const auto& w : wanted) {
        bool known = false;
        for (const auto& f : figures) known = known || w == f.name;
        if (!known) {
            std::fprintf(stderr,
                         "krx_bench: unknown figure %s (waiting, terminal, keys, startup, screens, memory, "
                         "delay, call, ledger)\n",
                         w.c_str());
            return 2;
        }
    }
    std::vector<Row> rows;
    double start = WallNow();
    // Walks the table and not the arguments: figures run in table order, and a name given twice
    // still runs once. No names at all selects everything.
    for (const auto& f : figures) {
        bool run = wanted.empty();
        for (const auto& w : wanted) run = run || w == f.name;
        if (!run) continue;
        std::fprintf(stderr, "[%5.1f s] measuring %s...\n", WallNow() - start, f.what);
        // A figure that throws costs only its own rows. They are appended after measure has
        // returned, so it leaves no partial set, just the one row saying why, and the next figure
        // still runs.
        try {
            for (auto& r : f.measure()) rows.push_back(std::move(r));
        } catch (const std::exception& e) {
            rows.push_back(NotMeasured(f.what, f.goal, std::string("the measurement failed: ") + e.what()));
        }
    }
    std::fprintf(stderr, "[%5.1f s] done\n\n", WallNow() - start);
    PrintTable(rows);
    // Also 0 when a goal was missed or a measurement failed; the outcome is in the table.
    return 0;
}
