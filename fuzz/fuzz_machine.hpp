// A whole headless machine for fuzz targets, without any disk: files live in memory, keys are
// endless, the clock is virtual and the printers record.
#pragma once
#include <cerrno>
#include <map>
#include <string>

#include "commons/program.hpp"
#include "platform/screen/screen_facility.hpp"

namespace krx::fuzz {

// Keeps file contents in a map keyed by resolved path, so names that resolve alike share one
// entry. Code that fills the map directly must use the resolved path as its key, or the reads miss
// it.
class MemoryFiles final : public FileStore {
  public:
    explicit MemoryFiles(const Settings& s) : FileStore(s) {}
    FileText ReadText(const std::string& name, size_t most) override {
        FileText read;
        read.result.path = Resolve(name);
        auto it = files.find(read.result.path);
        if (it == files.end()) {
            read.result.error = ENOENT;
            return read;
        }
        std::string_view text = DosText(it->second);
        // Measured on the text DosText returns, not on the stored bytes: with most = 10, a text of
        // exactly 10 characters is not longer, one of 11 is, and loses its last character.
        read.longer = text.size() > most;
        read.text = std::string(text.substr(0, most));
        return read;
    }
    FileResult WriteLines(const std::string& name, const std::vector<std::string>& lines,
                          const WriteOptions&) override {
        std::string data;
        for (const auto& l : lines) data += l + "\r\n";
        files[Resolve(name)] = data;
        return {};
    }
    FileResult CreateNew(const std::string& name, std::string_view bytes, unsigned) override {
        // emplace leaves an existing entry untouched and reports false, which becomes EEXIST;
        // WriteLines, in contrast, replaces what is there.
        if (!files.emplace(Resolve(name), std::string(bytes)).second) return {EEXIST, Resolve(name)};
        return {};
    }
    FileResult CopyNew(const std::string& from, const std::string& to, unsigned mode) override {
        auto it = files.find(Resolve(from));
        if (it == files.end()) return {ENOENT, Resolve(from)};
        return CreateNew(to, std::string(it->second), mode);
    }
    bool SameBytes(const std::string& a, const std::string& b) override {
        auto one = files.find(Resolve(a)), other = files.find(Resolve(b));
        // Two missing files do not count as equal; both must exist.
        return one != files.end() && other != files.end() && one->second == other->second;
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

// Members are constructed in the order they are declared, and later ones take references to
// earlier ones, so sys must stay below everything it is given.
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

    // Each call builds a new program over the same sys and G, so files, settings and shared state
    // carry over from one run to the next. A program switch or the end of the keys finishes the
    // run normally; any other exception reaches the caller.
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
