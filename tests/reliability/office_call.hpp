// A call made the way an operator makes it, in real time: an office folder with its defaults and
// settings, krx4 started on its own in a pseudo-terminal, the access form typed, and what is left
// afterwards (lock files, files changed, the bureau's log).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "drive/pty_program.hpp"
#include "drive/work_dir.hpp"

namespace krx::e2e {

// The member number and security code the simulated bureau accepts.
inline const std::vector<std::string> kBureauLogin = {"--member", "1234567", "--code", "4321"};

// DEFAULT.DAT and krx.conf: COM1 as given (the settings file names it unless `com1` is empty), the
// modem dialling or not, printer 1 a file, lock files in the folder itself; and one request of each
// kind on file, each with the backup its last write left.
void WriteOffice(const WorkDir& work, const std::string& com1, bool autodial);

// The request files and their backups as WriteOffice leaves them, by name.
std::vector<std::pair<std::string, std::string>> OfficeRequestFiles();

// krx4 started on its own for a call of this kind: the start prompts and the access form answered.
std::unique_ptr<PtyProgram> StartCall(const WorkDir& work, const std::string& access = "CREDIT",
                                      const std::vector<std::pair<std::string, std::string>>& env = {});

// The lock files in the folder.
std::vector<std::string> LockFiles(const WorkDir& work);

// Waits up to `seconds` for a file to hold this text.
bool WaitForFileText(const WorkDir& work, const std::string& name, const std::string& text,
                     double seconds = kWait);

}  // namespace krx::e2e
