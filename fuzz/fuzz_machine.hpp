// A whole headless machine for fuzz targets, without any disk: files live in memory, keys are
// endless, the clock is virtual and the printers record.
#pragma once
#include <map>
#include <string>

#include "commons/program.hpp"
#include "platform/screen_facility.hpp"

namespace krx::fuzz {

class MemoryFiles final : public FileStore {
  public:
    explicit MemoryFiles(const Settings& s) : FileStore(s) {}
    std::optional<std::vector<std::string>> ReadLines(const std::string& name) override {
        auto it = files.find(Resolve(name));
        if (it == files.end()) return std::nullopt;
        return SplitLines(it->second);
    }
    std::string WriteLines(const std::string& name, const std::vector<std::string>& lines,
                           const WriteOptions&) override {
        std::string data;
        for (const auto& l : lines) data += l + "\r\n";
        files[Resolve(name)] = data;
        return "";
    }
    std::map<std::string, std::string> files;
};

// Runs code as a program until it returns, switches or runs out of keys.
class RoutineProgram final : public Program {
  public:
    RoutineProgram(Platform& p, SharedState& g, std::function<void(Program&)> body)
        : Program(p, g), m_body(std::move(body)) {}
    void Run() override { m_body(*this); }

  private:
    std::function<void(Program&)> m_body;
};

struct Machine {
    VirtualClock clock;
    ScriptedKeyboard keys{clock};
    HeadlessDisplay display;
    ScreenFacility facility{{}};
    Console con{display, facility};
    Settings settings;
    MemoryFiles files{settings};
    RecordingPrinters printers;
    Platform sys{con, keys, clock, files, printers, nullptr, settings, facility};
    SharedState G;

    void Run(std::function<void(Program&)> body) {
        RoutineProgram p(sys, G, std::move(body));
        try {
            p.Run();
        } catch (const ProgramSwitch&) {
        } catch (const ScriptEnded&) {
        }
    }
};

}  // namespace krx::fuzz
