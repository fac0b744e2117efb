// A thousand consecutive calls on the virtual clock, as an office makes them in a long day: one run
// of the system, the main menu starting the access program for a credit, decode, DTEC or "all"
// call each time, and each call meeting a fault drawn at random (a busy or silent bureau, a modem
// that is off or mute, rejected log-ins, the carrier lost in a reply, slow bursts, parity bits, a
// printer off or failing, keys pressed during the call, the adapter pulled out). Every call must
// end at the main menu with the message its fault calls for, and the heap must not grow from the
// middle of the run to its end.
//
// KRX_SOAK_CALLS sets the number of calls (default 1000), KRX_SOAK_SEED the seed of the draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "commons/defaults_file.hpp"
#include "drive/headless.hpp"
#include "sim/bureau.hpp"
#include "tests/reliability/heap_count.hpp"
#include "tests/reliability/soak_plan.hpp"

namespace krx::test {
namespace {

long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// The lines of a credit inquiry written with bars between its 27 fields.
std::string Record(const std::string& fields) {
    std::string out;
    for (char c : fields) out += c == '|' ? std::string("\r\n") : std::string(1, c);
    return out + "\r\n";
}

std::string ListLines(std::vector<std::string> entries) {
    entries.resize(15);
    std::string out;
    for (const auto& e : entries) out += e + "\r\n";
    return out;
}

class Soak {
  public:
    Soak(int calls, unsigned seed) : m_calls(calls), m_rng(seed) {
        h.WriteFile("DEFAULT.DAT", DefaultsFile({"1234567", "5551212", "1", "1", "1", "Y", "1200", "10", "T",
                                                 "2", "1", ""}));
        std::string doe =
            "DOE|JOHN|Q||123-45-6789|01/02/50|||||ACME|CLERK|12|MAIN ST||SPRINGFIELD|IL|62701|N||||||||I";
        std::string roe =
            "ROE|MARY|||987-65-4321||44|JOHN||111-22-3333|||7|OAK AVE,APT 2||DAYTON|OH|45402|N|3|ELM ST||"
            "TOLEDO|OH|43604|N|J";
        h.WriteFile("CLIENT.DAT", Record(doe) + Record(roe));
        h.WriteFile("DECODE.DAT", ListLines({"1234567", "", "7654321"}));
        // The same consumers call after call: the office sends them again without being asked (the
        // look-up of answered requests has tests of its own); every call still goes into the ledger.
        h.settings.Set("RESEND_DAYS", "0");
        h.WriteFile("SOCSEC.DAT", ListLines({"123-45-6789", "987-65-4321"}));
        // The menu's first start, done here: defaults loaded, no request table loaded yet.
        h.G.STARTED = kYes;
        h.G.MODE = "CREDIT";
        LoadDefaults(h.G, h.files);
        h.G.CLIENTFILE = "CLIENT.DAT";
        h.G.DECODEFILE = "DECODE.DAT";
        h.G.SOCSECFILE = "SOCSEC.DAT";
        h.G.DEFAULTFILE = "DEFAULT.DAT";
        h.clock.before_wait = [this] { Watch(); };
        // The samples and the tally must not grow the heap themselves.
        m_heap.reserve(static_cast<size_t>(calls));
        for (const char* kind : {"CREDIT", "DECODE", "SOCSEC", "ALL"}) {
            for (int f = 0; f < static_cast<int>(Fault::Count); ++f) {
                CallPlan plan;
                plan.kind = kind;
                plan.fault = static_cast<Fault>(f);
                m_counts[Describe(plan)] = 0;
            }
        }
    }

    void Run() {
        auto make = [this](ProgramId id, Platform& sys, SharedState& g) {
            if (id == ProgramId::KRX0)
                AtMenu();
            else if (id == ProgramId::KRX4)
                CallStarts();
            else
                Fail("the system started program " + std::string(ProgramName(id)));
            return MakeProgram(id, sys, g);
        };
        try {
            RunSystem(h.sys, h.G, ProgramId::KRX0, "CREDIT", make);
        } catch (const ScriptEnded&) {
            Fail("the system waits for a key that never comes");
        }
        EXPECT_EQ(m_done, m_calls) << "calls that ended at the main menu";
    }

    // The heap at the start of each call, after the harness has let go of what it keeps per call.
    const std::vector<HeapUse>& heap() const { return m_heap; }
    const std::map<std::string, int>& counts() const { return m_counts; }

  private:
    void Fail(const std::string& what) {
        if (++m_failures <= 5)
            ADD_FAILURE() << "call " << m_done + 1 << " (" << Describe(m_plan) << "): " << what;
    }

    // The texts on the progress row and the status line at every sleep.
    void Watch() {
        std::string progress = h.Row(13), status = h.Row(25);
        for (size_t i = 0; i < kWatchedTexts.size(); ++i)
            if (progress.find(kWatchedTexts[i]) != std::string::npos ||
                status.find(kWatchedTexts[i]) != std::string::npos)
                m_seen |= 1u << i;
        if (m_printer_back_at > 0 && h.clock.Now() >= m_printer_back_at) {
            h.printers.offline[1] = false;  // the operator switches the printer on
            m_printer_back_at = 0;
        }
    }

    void AtMenu() {
        if (m_in_call) {
            m_in_call = false;
            std::string error;
            for (const auto& line : h.G.TRACE)
                if (line.rfind("!!ERROR TRAP", 0) == 0) error = line;
            std::string verdict = Verdict(m_plan, m_seen, error);
            if (!verdict.empty()) Fail(verdict);
            if (ReachesTheRequests(m_plan) && h.sim_back_end->simulator(1).bureau().requests().empty())
                Fail("no request reached the bureau");
            ++m_done;
        }
        if (h.keys.left() != 0) Fail("keys of the call were left over");
        if (m_done >= m_calls) {
            h.keys.OnPrompt().Press(key::F(9));
            return;
        }
        PlanAndChoose();
    }

    // Draws the next call and types its menu choice and access form.
    void PlanAndChoose() {
        m_plan = DrawCall(m_rng);
        // Now and then the tables are dropped, so that the call reads its file again.
        if (m_plan.reload) h.G.CLIENTLOADED = h.G.DECODELOADED = h.G.SOCSECLOADED = 0;
        // "ALL" sends the tables as they stand; the menu offers it only when one is loaded.
        if (m_plan.kind == "ALL" && !h.G.CLIENTLOADED && !h.G.DECODELOADED && !h.G.SOCSECLOADED)
            m_plan.kind = "CREDIT";
        const char* choice = m_plan.kind == "CREDIT"   ? "4"
                             : m_plan.kind == "DECODE" ? "5"
                             : m_plan.kind == "SOCSEC" ? "6"
                                                       : "7";
        h.keys.OnPrompt().Type(choice).Type("4321\r").Type("AB\r");
    }

    void CallStarts() {
        if (m_in_call) Fail("the access program started again without the main menu between");
        m_in_call = true;
        m_seen = 0;
        m_plan.decode_first = m_plan.kind == "DECODE" || (m_plan.kind == "ALL" && !h.G.CLIENTLOADED);
        ++m_counts[Describe(m_plan)];

        // What the harness keeps from call to call goes, so that the heap holds only what the
        // system itself keeps.
        h.printers.lines.clear();
        h.printers.offline[1] = false;
        h.printers.fail_after[1] = -1;
        for (auto& line : h.G.TRACE) std::string().swap(line);  // the access program empties it first thing
        h.UseSimulator(m_plan.config);
        m_heap.push_back(LiveHeap());

        double now = h.clock.Now();
        switch (m_plan.fault) {
            case Fault::PrinterOffline:
                h.printers.offline[1] = true;
                m_printer_back_at = now + 5;
                break;
            case Fault::PrinterFails:
                h.printers.fail_after[1] = 1;
                break;  // takes the test line only
            case Fault::OperatorF10:
                h.keys.At(now + m_plan.at).Press(key::F(10));
                break;
            case Fault::KeyPressed:
                h.keys.At(now + m_plan.at).Type("x");
                break;
            case Fault::Unplugged:
                h.sim_back_end->simulator(1).Unplug(now + m_plan.at);
                break;
            default:
                break;
        }
    }

    Headless h;
    int m_calls;
    std::mt19937 m_rng;
    CallPlan m_plan;
    int m_done = 0;
    int m_failures = 0;
    bool m_in_call = false;
    unsigned m_seen = 0;
    double m_printer_back_at = 0;
    std::vector<HeapUse> m_heap;
    std::map<std::string, int> m_counts;
};

TEST(Soak, ConsecutiveCallsWithRandomFaultsEndAtTheMenuAndKeepTheHeapLevel) {
    int calls = static_cast<int>(EnvNumber("KRX_SOAK_CALLS", 1000));
    auto seed = static_cast<unsigned>(EnvNumber("KRX_SOAK_SEED", 20260101));
    SCOPED_TRACE("KRX_SOAK_SEED=" + std::to_string(seed) + " KRX_SOAK_CALLS=" + std::to_string(calls));
    ASSERT_GE(calls, 40);
    Soak soak(calls, seed);
    soak.Run();

    // The largest heap of a stretch of calls in the middle against one at the end: a call that
    // leaks one block shows as hundreds more.
    const auto& heap = soak.heap();
    ASSERT_EQ(static_cast<int>(heap.size()), calls);
    size_t window = std::min<size_t>(50, heap.size() / 4);
    auto most = [&](size_t from) {
        HeapUse m;
        for (size_t i = from; i < from + window; ++i) {
            m.blocks = std::max(m.blocks, heap[i].blocks);
            m.bytes = std::max(m.bytes, heap[i].bytes);
        }
        return m;
    };
    HeapUse middle = most(heap.size() / 2 - window), end = most(heap.size() - window);
    EXPECT_LE(end.blocks, middle.blocks + 16) << "heap blocks grew from the middle of the run to its end";
    EXPECT_LE(end.bytes, middle.bytes + 8 * 1024) << "heap bytes grew from the middle of the run to its end";

    std::string table;
    for (const auto& [what, n] : soak.counts())
        if (n > 0) table += "  " + std::to_string(n) + " " + what + "\n";
    std::printf(
        "%d calls; heap at the start of a call: %ld blocks, %ld bytes (middle), %ld blocks, %ld bytes "
        "(end)\n%s",
        calls, middle.blocks, middle.bytes, end.blocks, end.bytes, table.c_str());
}

}  // namespace
}  // namespace krx::test
