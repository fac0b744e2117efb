// A fresh working directory for one end-to-end run, removed with everything in it afterwards.
//
//   krx::e2e::WorkDir work;
//   work.WriteDemoSetup();                    // DEFAULT.DAT, krx.conf, HELP.DAT as in demo/
//   work.Write("CLIENT.DAT", "...\r\n");
//   PtyProgram p(Launch(KrxProgram(0)).Args({"CREDIT"}).In(work.path()));
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace krx::e2e {

class WorkDir {
  public:
    WorkDir();
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string Path(const std::string& name) const { return m_path + "/" + name; }
    void Write(const std::string& name, const std::string& contents) const;
    std::optional<std::string> Read(const std::string& name) const;
    // Lines joined with CR LF, each line ended.
    void WriteLines(const std::string& name, const std::vector<std::string>& lines) const;

    // What a new user has: a DEFAULT.DAT of twelve lines (message pause 1 second), a krx.conf whose
    // SCREENS is the source tree's screens/ folder, and HELP.DAT copied from there.
    void WriteDemoSetup() const;

  private:
    std::string m_path;
};

}  // namespace krx::e2e
