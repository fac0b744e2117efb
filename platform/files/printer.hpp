// The parallel printer ports LPT1 to LPT9 as line output. What each port leads to comes from the
// settings: a device, a file that lines are appended to, or "|command", a print job per opening.
// Unless the settings name another, LPTn is the file LPTn.TXT in the office folder, which is never
// opened through a link. A printer file is readable by its owner only.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/settings.hpp"

namespace krx {

// The file LPTn stands for when no setting names another: LPTn.TXT.
std::string DefaultPrinterFile(int n);

// A port may hold the lines it is given and write them out together (a device or file port holds up
// to 4 KB); Flush writes out what it holds, and closing the port flushes too.
class PrinterPort {
  public:
    virtual ~PrinterPort() = default;
    // Takes one line and its line end. False when the printer is not ready (it did not take what
    // had to go out: this line, or lines held before it).
    virtual bool WriteLine(std::string_view text) = 0;
    // Writes out every line held. False when the printer did not take them.
    virtual bool Flush() { return true; }
};

class Printers {
  public:
    virtual ~Printers() = default;
    // Opens LPTn; nullptr when the printer is not ready (no such device, cannot be opened).
    virtual std::unique_ptr<PrinterPort> Open(int n) = 0;
};

// The printers the settings name.
class SettingsPrinters final : public Printers {
  public:
    explicit SettingsPrinters(const Settings& settings) : m_settings(settings) {}
    std::unique_ptr<PrinterPort> Open(int n) override;

  private:
    const Settings& m_settings;
};

// Printers for tests: every line printed on each port, and ports that are not ready.
class RecordingPrinters final : public Printers {
  public:
    std::unique_ptr<PrinterPort> Open(int n) override;
    std::map<int, std::vector<std::string>> lines;
    // Ports that refuse to open.
    std::map<int, bool> offline;
    // After this many more lines the port fails (a printer running out of paper); -1 = never.
    std::map<int, int> fail_after;
    // Ports that hold their lines until flushed, as the device and file ports do (at most 4 KB):
    // `lines` shows a line once it has gone out, and a failure shows at the write-out, losing what
    // was held from the failing line on.
    std::map<int, bool> buffered;
};

}  // namespace krx
