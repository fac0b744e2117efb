/*
 * Drives the system's programs inside the test process. The constructor prepares a temporary
 * folder, the settings and the recording hooks, and the destructor removes the folder with all it
 * holds. Run takes the whole system through RunSystem with a factory that notes each program
 * started, while RunRoutine runs one piece of code and catches a program switch. Both work on the
 * same sys and G, so state carries over between calls on one object. record_frames must be set
 * before a run for its frames and prompts to be kept.
 */
#include "drive/headless.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace krx::test {
namespace {

std::string MakeTempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "krx-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's in place, so it needs the string's own
    // writable buffer.
    char* made = ::mkdtemp(tmpl.data());
    if (!made) std::abort();
    return made;
}

class RoutineProgram final : public Program {
  public:
    RoutineProgram(Platform& platform, SharedState& g, const std::function<void(Program&)>& body)
        : Program(platform, g), m_body(body) {}
    void Run() override { m_body(*this); }

  private:
    // Held by reference, so the function must outlive this object; RunRoutine keeps both within
    // one call.
    const std::function<void(Program&)>& m_body;
};

}  // namespace

std::string ScreensDir() { return KRX_SOURCE_DIR "/screens"; }

Headless::Headless() : dir(MakeTempDir()), facility({ScreensDir()}) {
    settings.Set("SCREENS", ScreensDir());
    settings.Set("LOCKDIR", dir);
    settings.Set("SHARE", dir + "/no-installed-files");
    clock.before_wait = [this] {
        if (record_frames) frames.emplace_back(clock.Now(), con.screen());
    };
    keys.on_key = [this](const std::string&) {
        if (record_frames) prompts.push_back(con.screen());
    };
    // HELP.DAT lives in the working directory; tests get the real one unless they write their own.
    std::ifstream help(ScreensDir() + "/HELP.DAT", std::ios::binary);
    std::ostringstream text;
    text << help.rdbuf();
    WriteFile("HELP.DAT", text.str());
}

Headless::~Headless() {
    // With an error code remove_all reports a file system failure instead of throwing it out of
    // the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

RunResult Headless::Run(ProgramId first, const std::string& command_line) {
    RunResult result;
    auto make = [&](ProgramId id, Platform& p, SharedState& g) {
        result.started.push_back(id);
        result.last = id;
        // Taken before the next program is made, so the frame still shows what the previous one
        // left on the screen.
        if (record_frames) frames.emplace_back(clock.Now(), con.screen());
        return MakeProgram(id, p, g);
    };
    try {
        SystemEnd end = RunSystem(sys, G, first, command_line, make);
        result.ended = true;
        result.ended_by_signal = end.signal;
        result.note = end.note;
    } catch (const ScriptEnded&) {
        // On this path ended stays false, while last still names the running program because make
        // had already set it.
        DeferEnding(false);
        ClearEnding();
    }
    return result;
}

std::optional<ProgramId> Headless::RunRoutine(const std::function<void(Program&)>& body) {
    RoutineProgram program(sys, G, body);
    try {
        program.Run();
    } catch (const ProgramSwitch& s) {
        return s.next;
    }
    return std::nullopt;
}

bool Headless::Shown(const std::string& text) const {
    auto on_status_line = [&](const Screen& s) { return s.RowText(25).find(text) != std::string::npos; };
    for (const auto& [time, frame] : frames)
        if (on_status_line(frame)) return true;
    for (const Screen& prompt : prompts)
        if (on_status_line(prompt)) return true;
    return on_status_line(screen());
}

SettingsSerialPorts& Headless::UseSerialPorts() {
    // The ports are made once, so later calls return the same object.
    if (!serial_ports) serial_ports = std::make_unique<SettingsSerialPorts>(settings, clock);
    serial = serial_ports.get();
    sys.serial = serial;
    return *serial_ports;
}

sim::Simulator& Headless::UseSimulator(const sim::Config& config, int port) {
    SettingsSerialPorts& ports = UseSerialPorts();
    sim_back_end = std::make_unique<sim::SimBackEnd>(clock, config);
    sim_back_end->AddTo(ports);
    settings.Set("COM" + std::to_string(port), "sim");
    return sim_back_end->simulator(port);
}

void Headless::WriteFile(const std::string& name, const std::string& contents) const {
    std::filesystem::path p = Path(name);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << contents;
}

// An empty file gives an empty string; nullopt means that the file could not be opened.
std::optional<std::string> Headless::ReadFile(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Headless::Listing(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Path(folder)))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so sorting is what makes the result comparable.
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

int Headless::ModeOf(const std::string& name) const {
    struct stat st {};
    if (::lstat(Path(name).c_str(), &st) != 0) return -1;
    // lstat describes a symbolic link itself, not its target. The mask drops the file type:
    // 0100600 becomes 0600.
    return static_cast<int>(st.st_mode & 07777);
}

void Headless::EndAfterLastKey(int signal) {
    // This replaces the constructor's hook, so it has to record the prompts as well.
    keys.on_key = [this, signal](const std::string&) {
        if (record_frames) prompts.push_back(con.screen());
        if (keys.left() == 0) RequestEnding(signal);
    };
}

std::string DefaultsFile(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

}  // namespace krx::test
