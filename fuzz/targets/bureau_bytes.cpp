// The bytes that come from the bureau, as the access program takes them in: READCOM collecting a
// reply piece by piece on the simulated line, and PrintReply cutting the pieces into lines, as the
// reply reception does. The input is read as a scenario and the bureau's bytes:
//   byte 0: bits 0-2 the target (none, CONNECT, PLEASE SIGN-ON, PROCEED, CTRL-Q, PLEASE RETRY),
//           bit 3 on line (carrier loss noticed), bit 4 debug display, bit 5 keys polled,
//           bits 6-7 where the lines go (screen, printer, both)
//   byte 1: the time limit, 1 to 64 seconds
//   then chunks: a gap (in 50 ms steps) after the previous chunk, a length, that many bytes.
// Whatever arrives, each piece is bounded, 7-bit, and the pieces together are what was sent, in
// order, nothing lost or taken twice; the printed lines hold only printable characters and
// together are the pieces with their control characters shown as tags, nothing lost or printed
// twice; the trace never holds more than 249 entries.
#include <cstring>

#include "access/access_program.hpp"
#include "fuzz/fuzz_machine.hpp"
#include "sim/sim_port.hpp"

namespace {

const char* const kTargets[] = {"", "CONNECT", "PLEASE SIGN-ON", "PROCEED", "\x11", "PLEASE RETRY", "", ""};

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

bool Printable(const std::string& line) {
    for (char c : line)
        if (c < 32 || c > 126) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    krx::fuzz::Machine m;
    krx::sim::Config config;
    config.char_time = 0.001;
    krx::SettingsSerialPorts ports(m.settings, m.clock);
    krx::sim::SimBackEnd back_end(m.clock, config);
    back_end.AddTo(ports);
    m.settings.Set("COM1", "sim");
    m.sys.serial = &ports;
    krx::sim::Simulator& sim = back_end.simulator(1);

    m.G.ACCESS = "CREDIT";
    m.G.COMPORT = "1";
    m.G.BAUD = "1200";
    m.G.PRINTER = "1";
    m.G.PAUSE = "0";
    m.G.DEBUG = (data[0] & 0x10) ? krx::kYes : 0;

    krx::AccessProgram p(m.sys, m.G);
    p.ReadSharedState();
    krx::CallState& state = p.state();
    state.CTRLNAME = krx::BuildCtrlNames();
    state.ONLINE = (data[0] & 0x08) ? krx::kYes : 0;
    state.POLLKEYS = (data[0] & 0x20) ? krx::kYes : 0;
    std::string target = kTargets[data[0] & 0x07];
    float limit = static_cast<float>(1 + data[1] % 64);

    // What the bureau sends, and when.
    std::string sent;
    double at = 0.01;
    for (size_t i = 2; i + 1 < size;) {
        at += 0.05 * data[i];
        size_t len = std::min<size_t>(data[i + 1], size - i - 2);
        std::string chunk(reinterpret_cast<const char*>(data + i + 2), len);
        i += 2 + len;
        if (chunk.empty()) continue;
        sent += chunk;
        sim.Inject(at, chunk);
    }
    for (char& c : sent) c = static_cast<char>(c & 0x7F);

    auto mode = static_cast<krx::PrintMode>((data[0] >> 6) % 3);
    std::string taken, carry;
    // A lost carrier ends the call as the access program ends it.
    auto read_pieces = [&] {
        (void)p.replies().OpenPrinterOutput();
        (void)p.modem().OpenSerialPort();
        state.phase = krx::Phase::Online;
        for (int piece = 0; piece < 200; ++piece) {
            krx::Reading reading = p.line().READCOM(target, limit);
            Check(reading.MODEM.size() <= 240 + 256);
            for (char c : reading.MODEM) Check(static_cast<unsigned char>(c) < 128);
            if (reading.MOREDATA) Check(target.empty() || reading.MODEM.find(target) == std::string::npos);
            taken += reading.MODEM;
            Check(taken.size() <= sent.size() && std::memcmp(taken.data(), sent.data(), taken.size()) == 0);
            bool ended = reading.MODEM.empty() || reading.MODEM.find('\x11') != std::string::npos ||
                         m.clock.Now() > at + 100;
            bool more = !ended && (reading.MOREDATA || reading.MODEM.size() > 240);
            p.replies().PrintReply(mode, reading.MODEM, carry, more);
            Check(reading.MODEM.empty());
            if (!more && ended) break;
        }
    };
    m.Run([&](krx::Program&) {
        try {
            read_pieces();
        } catch (const krx::CallEnded& ended) {
            p.ending().EndCall(ended.outcome);
        }
    });
    Check(state.TRACENEXT <= 250);
    Check(m.G.TRACE[250].empty());

    // The printed lines (after the printer's test line) against the pieces taken.
    if (mode != krx::PrintMode::Screen) {
        const auto& printed = m.printers.lines[1];
        Check(!printed.empty() && printed[0] == " ");
        std::string shown = taken;
        for (char& c : shown)
            if (c == '\x11') c = '\r';
        krx::ShowControls(shown, state.CTRLNAME);
        std::string joined;
        for (size_t i = 1; i < printed.size(); ++i) {
            Check(Printable(printed[i]));
            joined += printed[i];
        }
        Check(Printable(carry));
        joined += carry;
        std::string without_returns;
        size_t returns = 0;
        for (char c : shown) {
            if (c == '\r')
                ++returns;
            else
                without_returns += c;
        }
        Check(joined == without_returns);
        Check(printed.size() - 1 >= returns);
    }
    return 0;
}
