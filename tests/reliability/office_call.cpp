/*
 * Sets up an office folder, starts krx4 in it and types the opening answers, then looks at what
 * the call leaves in the folder. WriteOffice comes before StartCall, because krx4 runs in that
 * folder with the files written there. LockFiles and WaitForFileText then read the same folder
 * while the call goes on.
 */
#include "tests/reliability/office_call.hpp"

#include <chrono>
#include <filesystem>
#include <thread>

namespace krx::e2e {
namespace {

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

// The 27 fields of a credit inquiry, written with bars between them.
std::vector<std::string> Fields(const std::string& text) {
    // Starting with one empty field makes the count one more than the bars, and empty fields are
    // kept: "Q||123" gives "Q", "" and "123".
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == '|')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// Pads with empty entries, so one number becomes a file of 15 lines, 14 of them blank; entries
// past the fifteenth would be dropped.
std::vector<std::string> Fifteen(std::vector<std::string> entries) {
    entries.resize(15);
    return entries;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> OfficeRequestFiles() {
    std::vector<std::string> doe =
        Fields("DOE|JOHN|Q||123-45-6789|01/02/50|||||ACME|CLERK|12|MAIN ST||SPRINGFIELD|IL|62701|N||||||||I");
    // The backup differs from the current file in its first field alone, which is enough to tell
    // the two apart.
    std::vector<std::string> roe = doe;
    roe[0] = "ROE";
    return {{"CLIENT.DAT", Lines(doe)},
            {"CLIENT.BAK", Lines(roe)},
            {"DECODE.DAT", Lines(Fifteen({"1234567", "7654321"}))},
            {"DECODE.BAK", Lines(Fifteen({"1234567"}))},
            {"SOCSEC.DAT", Lines(Fifteen({"123-45-6789"}))},
            {"SOCSEC.BAK", Lines(Fifteen({"987-65-4321"}))}};
}

void WriteOffice(const WorkDir& work, const std::string& com1, bool autodial) {
    // Member, phone, access type, port, printer, dialling, speed, time-out, dial type, attempts,
    // message pause, drive.
    work.WriteLines("DEFAULT.DAT", {"1234567", "5551212", "1", "1", "1", autodial ? "Y" : "N", "1200", "10",
                                    "T", "2", "1", ""});
    // The lock directory is the office folder itself, where LockFiles looks.
    std::string conf = "SCREENS = " + SourceDir() + "/screens\nLOCKDIR = " + work.path() +
                       "\nLPT1 = " + work.Path("LPT1.TXT") + "\n";
    // With no COM1 line here, a test can name the port through StartCall's environment instead, as
    // KRX_COM1.
    if (!com1.empty()) conf += "COM1 = " + com1 + "\n";
    work.Write("krx.conf", conf);
    for (const auto& [name, contents] : OfficeRequestFiles()) work.Write(name, contents);
}

std::unique_ptr<PtyProgram> StartCall(const WorkDir& work, const std::string& access,
                                      const std::vector<std::pair<std::string, std::string>>& env) {
    Launch launch(KrxProgram(4));
    launch.In(work.path());
    for (const auto& [name, value] : env) launch.Env(name, value);
    auto krx4 = std::make_unique<PtyProgram>(launch);
    // A prompt that does not come ends the typing early, and the program is returned as it stands,
    // so the caller's next wait fails and can show the screen.
    if (!krx4->WaitForTextAnywhere("DEBUG (Y/N):")) return krx4;
    krx4->Type("N\r");
    if (!krx4->WaitForTextAnywhere("ACCESS:")) return krx4;
    krx4->Type(access + "\r");
    if (!krx4->WaitForTextAnywhere("Security Code")) return krx4;
    krx4->Type("4321");
    // The four stars show that the code has been taken in before Enter and the next entry are
    // typed.
    if (!krx4->WaitForTextAnywhere(":****")) return krx4;
    krx4->Type("\rAB\r");
    return krx4;
}

std::vector<std::string> LockFiles(const WorkDir& work) {
    std::vector<std::string> locks;
    for (const auto& entry : std::filesystem::directory_iterator(work.path()))
        if (entry.path().filename().string().starts_with("LCK..")) locks.push_back(entry.path().filename());
    return locks;
}

// Looks every 20 ms, counting a file that cannot be read yet as text not yet there. The file is
// read before the clock is checked, so even a wait of 0 seconds looks once.
bool WaitForFileText(const WorkDir& work, const std::string& name, const std::string& text, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        auto contents = work.Read(name);
        if (contents && contents->find(text) != std::string::npos) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace krx::e2e
