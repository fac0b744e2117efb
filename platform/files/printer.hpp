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
    // Opens LPTn; nullptr when the printer is not ready (no such device, cannot be opened), and
    // failure() then says what the port leads to and why ("LPT1 is /srv/out.txt: No such file or
    // directory").
    virtual std::unique_ptr<PrinterPort> Open(int n) = 0;
    const std::string& failure() const { return m_failure; }
    // The path or command named in failure(), to shorten when the sentence is too wide for a row.
    const std::string& failed_target() const { return m_failed_target; }

  protected:
    std::unique_ptr<PrinterPort> NotReady(int n, const std::string& target, const std::string& why);
    std::string m_failure, m_failed_target;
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
    // Ports that refuse to open, and why they say they did.
    std::map<int, bool> offline;
    std::map<int, std::string> offline_why;
    // What a port leads to, as a setting names it (LPTn.TXT unless set).
    std::map<int, std::string> target;
    // After this many more lines the port fails (a printer running out of paper); -1 = never.
    std::map<int, int> fail_after;
    // Ports that hold their lines until flushed, as the device and file ports do (at most 4 KB):
    // `lines` shows a line once it has gone out, and a failure shows at the write-out, losing what
    // was held from the failing line on.
    std::map<int, bool> buffered;
};

}  // namespace krx
