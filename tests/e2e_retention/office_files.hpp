// An office folder with consumer data of every kind the retention rules cover, old and fresh, and
// things that look like it but are not the system's: for the real programs and krx-purge to find.
//
// Ages are set back from the real clock with utimensat (an hour more than the whole days, so the
// days shown do not depend on how long the run takes); log lines are stamped as the session log
// stamps them.
#pragma once
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "drive/work_dir.hpp"

namespace krx::e2e {

// What should become of a planted file.
enum class Fate {
    Removed,  // old, of a kind that is removed: named, then gone
    Named,    // old request file, or old file outside the folders: named, never removed
    Kept,     // fresh, or not the system's: neither named nor touched
};

struct PlantedFile {
    std::string where;  // "office/CLIENT.BAK", "outside/d/SOCSEC.DAT.save.3"
    double days;        // age
    Fate fate;
};

// The time stamp the session log would have written `days` ago, in local time.
std::string LogStamp(double days);

class PlantedOffice {
  public:
    PlantedOffice();

    // The office folder (the programs' working directory).
    std::string office() const { return m_root.Path("office"); }
    std::string Path(const std::string& where) const { return m_root.Path(where); }
    void AddSetting(const std::string& line) const;

    const std::vector<PlantedFile>& files() const { return m_files; }
    // What every planted file and victim held.
    const std::map<std::string, std::string>& contents() const { return m_contents; }
    // Files (by `where`) that are there now with the bytes they were planted with; those that are gone.
    std::vector<std::string> Unchanged() const;
    std::vector<std::string> Gone() const;
    // `where` of the files planted with these fates, in planting order.
    std::vector<std::string> WithFate(std::initializer_list<Fate> fates) const;

    std::string Read(const std::string& where) const { return m_root.Read(where).value_or("<none>"); }

    // The session log as planted, and its lines that are newer than the limit (730 days) or carry
    // no stamp.
    const std::string& PlantedLog() const { return m_log; }
    const std::string& FreshLogLines() const { return m_fresh_log; }

  private:
    void Plant(const std::string& where, double days, Fate fate, const std::string& bytes);
    void Link(const std::string& where, const std::string& target, double days);

    WorkDir m_root;
    std::vector<PlantedFile> m_files;
    std::map<std::string, std::string> m_contents;
    std::string m_log;
    std::string m_fresh_log;
};

}  // namespace krx::e2e
