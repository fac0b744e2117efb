/*
 * Builds a throwaway office folder, with a second tree beside it, full of files whose age and
 * expected fate are known. The constructor lays everything out; each file planted goes into one
 * list with its fate and into a map with its bytes. The queries walk that list in planting order,
 * so what is found on disk can be compared directly with what was expected. Links and the session
 * log are not in the list and show up in none of the queries.
 */
#include "tests/e2e_retention/office_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <stdexcept>

#include "drive/pty_program.hpp"

namespace krx::e2e {
namespace {

namespace fs = std::filesystem;

constexpr double kDay = 86400.0;

// The extra hour puts the time just past the full day count: 729 days becomes 729 days and one
// hour, which still rounds down to 729. Zero days therefore means an hour ago.
timespec DaysAgo(double days) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return {now.tv_sec - static_cast<time_t>(days * kDay) - 3600, 0};
}

void SetAge(const std::string& path, double days) {
    timespec times[2] = {DaysAgo(days), DaysAgo(days)};
    // Without AT_SYMLINK_NOFOLLOW a link's target would get the new time and the link itself would
    // stay fresh.
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        throw std::runtime_error("cannot set the time of " + path);
}

}  // namespace

std::string LogStamp(double days) {
    time_t when = DaysAgo(days).tv_sec;
    std::tm local{};
    localtime_r(&when, &local);
    int offset = static_cast<int>(local.tm_gmtoff / 60);
    // The sign is printed on its own, so hours and minutes are taken from the absolute value: -210
    // minutes gives -03:30. Dividing -30 directly would give hour 0 and lose the sign.
    int away = std::abs(offset) % (24 * 60);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.250%c%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  offset < 0 ? '-' : '+', away / 60, away % 60);
    return text;
}

PlantedOffice::PlantedOffice() {
    for (const char* folder : {"office/B", "office/p", "outside/d", "outside/victims/c-folder"})
        fs::create_directories(m_root.Path(folder));
    m_root.WriteLines("office/DEFAULT.DAT",
                      {"1234567", "555-0100", "P", "1", "1", "Y", "1200", "30", "T", "3", "1", ""});
    std::string screens = SourceDir() + "/screens";
    fs::copy_file(screens + "/HELP.DAT", m_root.Path("office/HELP.DAT"));
    m_root.Write("office/krx.conf", "SCREENS = " + screens + "\nD = " + m_root.Path("outside/d") +
                                        "\nLPT3 = " + m_root.Path("outside/lpt3.txt") +
                                        "\nLPT5 = p/LPT5.TXT\nLOG = session.log\n");

    const std::string request = "SMITH\r\nJOHN\r\n123-45-6789\r\n";
    const std::string report = "CREDIT REPORT SMITH JOHN 123-45-6789\r\n";
    // The ages lie around 730 days: LPT2.TXT at 729 is Kept, B/DECODE.BAK at 731 is Removed. Age
    // alone does not decide: CLIENT.DAT at 900 days is Named, while its backup at 800 is Removed.
    Plant("office/CLIENT.DAT", 900, Fate::Named, request);
    Plant("office/DECODE.DAT", 1, Fate::Kept, request);
    Plant("office/CLIENT.BAK", 800, Fate::Removed, request);
    Plant("office/DECODE.BAK", 10, Fate::Kept, request);
    Plant("office/CLIENT.DAT.damaged", 900, Fate::Removed, request);
    Plant("office/CLIENT.DAT.damaged.2", 900, Fate::Removed, request);
    Plant("office/CLIENT.DAT.save", 1000, Fate::Removed, request);
    Plant("office/CLIENT.DAT.save.2", 10, Fate::Kept, request);
    Plant("office/LPT1.TXT", 812, Fate::Removed, report);
    Plant("office/LPT2.TXT", 729, Fate::Kept, report);
    Plant("office/B/DECODE.BAK", 731, Fate::Removed, request);
    Plant("office/B/SOCSEC.DAT", 900, Fate::Named, request);
    Plant("outside/d/SOCSEC.DAT.save.3", 900, Fate::Removed, request);
    Plant("outside/d/DECODE.DAT.damaged", 5, Fate::Kept, request);
    // As old as p/LPT5.TXT below, but outside the office folder: this one is Named, the other
    // Removed.
    Plant("outside/lpt3.txt", 900, Fate::Named, report);
    Plant("office/p/LPT5.TXT", 900, Fate::Removed, report);
    // Names like the system's that are not: other spellings, other numbers, other files.
    for (const char* name : {"office/CLIENT.BAK.old", "office/client.bak", "office/CLIENT.DAT.damaged.0",
                             "office/CLIENT.DAT.damaged.100", "office/CLIENT.DAT.saved", "office/DEFAULT.BAK",
                             "office/NOTES.TXT", "office/B/CLIENT.TXT", "outside/CLIENT.BAK"})
        Plant(name, 900, Fate::Kept, request);
    // Links planted under the system's names, old themselves and leading to old files: a backup, the
    // default printer file, the folder drive C stands for when krx.conf names none.
    Plant("outside/victims/socsec.bak", 900, Fate::Kept, request);
    Plant("outside/victims/lpt4.txt", 900, Fate::Kept, report);
    Plant("outside/victims/c-folder/CLIENT.BAK", 900, Fate::Kept, request);
    // The targets are planted as Kept, so following a link and deleting or changing what it leads
    // to would show in Gone or Unchanged.
    Link("office/SOCSEC.BAK", m_root.Path("outside/victims/socsec.bak"), 900);
    Link("office/LPT4.TXT", m_root.Path("outside/victims/lpt4.txt"), 900);
    Link("office/C", m_root.Path("outside/victims/c-folder"), 900);

    std::string old_lines = LogStamp(760) + " note     call started: COM1 = sim, access CREDIT\n" +
                            LogStamp(760) + " received SMITH JOHN 123-45-6789\n" + LogStamp(740) +
                            " note     call ended: hung up\n";
    // The fresh part starts at 100 days, after lines of 760 and 740. Its middle line has no time
    // of its own and stands between two fresh ones. It is kept apart as the exact tail of the
    // whole log.
    m_fresh_log = LogStamp(100) + " note     call started: COM1 = sim, access SOCSEC\n" +
                  "a line added by hand, without a time stamp\n" + LogStamp(0) +
                  " note     call ended: hung up\n";
    m_log = old_lines + m_fresh_log;
    m_root.Write("office/session.log", m_log);
    ::chmod(m_root.Path("office/session.log").c_str(), 0600);
}

void PlantedOffice::AddSetting(const std::string& line) const {
    m_root.Write("office/krx.conf", m_root.Read("office/krx.conf").value_or("") + line + "\n");
}

// The age is set after the write, since writing would make the file new again.
void PlantedOffice::Plant(const std::string& where, double days, Fate fate, const std::string& bytes) {
    m_root.Write(where, bytes);
    SetAge(m_root.Path(where), days);
    m_files.push_back({where, days, fate});
    m_contents[where] = bytes;
}

void PlantedOffice::Link(const std::string& where, const std::string& target, double days) {
    fs::create_symlink(target, m_root.Path(where));
    SetAge(m_root.Path(where), days);
}

// Only bytes count, not times. A file that cannot be read yields no value, which equals no text,
// so a removed file is not listed even if it was planted empty.
std::vector<std::string> PlantedOffice::Unchanged() const {
    std::vector<std::string> same;
    for (const PlantedFile& f : m_files)
        if (m_root.Read(f.where) == m_contents.at(f.where)) same.push_back(f.where);
    return same;
}

// lstat looks at the name itself, so a dangling link in a file's place does not count as gone. A
// file still there with other bytes is in neither this list nor Unchanged.
std::vector<std::string> PlantedOffice::Gone() const {
    std::vector<std::string> gone;
    for (const PlantedFile& f : m_files) {
        struct stat st {};
        if (::lstat(m_root.Path(f.where).c_str(), &st) != 0) gone.push_back(f.where);
    }
    return gone;
}

// Several fates can be asked for at once: Kept and Named together give one list, still in planting
// order.
std::vector<std::string> PlantedOffice::WithFate(std::initializer_list<Fate> fates) const {
    std::vector<std::string> chosen;
    for (const PlantedFile& f : m_files)
        if (std::find(fates.begin(), fates.end(), f.fate) != fates.end()) chosen.push_back(f.where);
    return chosen;
}

}  // namespace krx::e2e
