// The system without a terminal: the screen model, keys typed by the test, the virtual clock, files
// in a fresh temporary folder and printers that record their lines.
#pragma once
#include <functional>
#include <optional>
#include <string>

#include "app/programs.hpp"
#include "platform/ports/serial.hpp"
#include "platform/screen/display.hpp"
#include "platform/screen/screen_facility.hpp"
#include "sim/sim_port.hpp"

namespace krx::test {

// The folder with the stored screens and HELP.DAT of the source tree.
std::string ScreensDir();

struct RunResult {
    // The system ended (F9 and the like) rather than waiting for keys that never came.
    bool ended = false;
    // The program running when the run stopped, or that was switched to last.
    ProgramId last = ProgramId::KRX0;
    // Programs started, in order.
    std::vector<ProgramId> started;
    // The signal that ended the system from a key wait (EndRequested), 0 for none.
    int ended_by_signal = 0;
    // What the system said on the way out after the terminal was given back.
    std::string note;
};

class Headless {
  public:
    Headless();
    ~Headless();

    // Runs the system from the given program until it ends or waits for a key the script lacks.
    RunResult Run(ProgramId first, const std::string& command_line = "");
    // Runs code as if it were a program (with the shared routines), until it returns or switches.
    // Returns the program switched to, if any.
    std::optional<ProgramId> RunRoutine(const std::function<void(Program&)>& body);

    const Screen& screen() const { return con.screen(); }
    // Row text (CP437 codes as chars), or a slice.
    std::string Row(int row) const { return screen().RowText(row); }
    std::string Text(int row, int col, int len) const { return screen().Text(row, col, len); }
    uint8_t AttrAt(int row, int col) const { return screen().At(row, col).attr; }
    // The text was on the status line (row 25) at some moment the program slept or read a key
    // (frames and prompts are kept with record_frames), or is there now.
    bool Shown(const std::string& text) const;

    // Runs code on a program object the test made itself (to call one program's own routines),
    // until it returns or switches. Returns the program switched to, if any.
    template <class P>
    std::optional<ProgramId> RunOn(P& program, const std::function<void(P&)>& body) {
        try {
            body(program);
        } catch (const ProgramSwitch& s) {
            return s.next;
        }
        return std::nullopt;
    }

    // Puts the modem-and-bureau simulator on COMn (the setting COMn = sim) on the virtual clock and
    // returns it, to script it and to read its transcript. The same simulator serves every opening.
    sim::Simulator& UseSimulator(const sim::Config& config = {}, int port = 1);
    // The serial ports as the settings name them, without a simulator (device paths).
    SettingsSerialPorts& UseSerialPorts();

    void WriteFile(const std::string& name, const std::string& contents) const;
    std::optional<std::string> ReadFile(const std::string& name) const;
    // The names in the folder (the test's own or one below it), sorted, hidden ones included,
    // separated by blanks.
    std::string Listing(const std::string& folder = "") const;
    // The permission bits of a file, -1 when it is not there.
    int ModeOf(const std::string& name) const;
    // From the moment the program reads the last scripted key, the process is asked to end by this
    // signal, as the process's ending records a hang-up or termination.
    void EndAfterLastKey(int signal);
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
    VirtualClock clock;
    ScriptedKeyboard keys{clock};
    HeadlessDisplay display;
    ScreenFacility facility;
    Console con{display, facility};
    Settings settings;
    FileStore files{settings, dir};
    RecordingPrinters printers;
    SerialPorts* serial = nullptr;
    Platform sys{con, keys, clock, files, printers, serial, settings, facility};
    SharedState G;
    // With record_frames: the screen each time the program slept or switched (what was shown during a
    // pause or before a switch), and each time it read a key (what the operator saw at a prompt).
    std::vector<std::pair<double, Screen>> frames;
    std::vector<Screen> prompts;
    bool record_frames = false;
    std::unique_ptr<SettingsSerialPorts> serial_ports;
    std::unique_ptr<sim::SimBackEnd> sim_back_end;
};

// A DEFAULT.DAT body of twelve values, CR LF ended.
std::string DefaultsFile(const std::vector<std::string>& lines);

}  // namespace krx::test
