#include "platform/files/setting_checks.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/base/fit_text.hpp"

namespace krx {
namespace {

// A path named in a sentence is shortened in its middle beyond this, so that it stays on one row of
// the report (its rows hold 78 characters) and both its ends can be read.
constexpr size_t kPathWidth = 72;

std::string Shown(const std::string& path) { return ShortenMiddle(path, kPathWidth); }

// Why the path is not a folder ("does not exist", "is not a folder"), or "" when it is one.
std::string NotAFolder(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR
                   ? "does not exist"
                   : std::string("cannot be reached (") + std::strerror(errno) + ")";
    return S_ISDIR(st.st_mode) ? "" : "is not a folder";
}

// The folder a printer file is created in: what comes before its last "/", or the working directory.
std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// What keeps LPTn's file or device from opening, or "".
std::string PrinterProblem(int n, const std::string& target) {
    // No printer at all is a choice; a print command is started only when the port opens.
    if (target.empty() || target[0] == '|') return "";
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) return "";
    std::string port = "LPT" + std::to_string(n);
    std::string says = port + " is " + Shown(target) + ": ";
    // Under /dev a missing name is a device that is not attached, never a file to be created.
    if (target.rfind("/dev/", 0) == 0)
        return says + "there is no such device, so nothing can be printed on " + port + " until there is";
    std::string folder = FolderOf(target);
    std::string why = NotAFolder(folder);
    if (why.empty()) return "";
    return says + "its folder " + Shown(folder) + " " + why + ", so nothing can be printed on " + port;
}

}  // namespace

std::vector<std::string> FileSettingProblems(const Settings& settings) {
    std::vector<std::string> problems;
    for (int n = 1; n <= 9; ++n) {
        std::string problem = PrinterProblem(n, settings.Get("LPT" + std::to_string(n)));
        if (!problem.empty()) problems.push_back(std::move(problem));
    }
    for (char letter = 'A'; letter <= 'E'; ++letter) {
        std::string key(1, letter);
        std::string folder = settings.Get(key);
        // An unset letter is the folder of its name, which matters only for the drive DEFAULT.DAT uses.
        if (folder.empty()) continue;
        std::string why = NotAFolder(folder);
        if (why.empty()) continue;
        problems.push_back("The " + key + " setting names " + Shown(folder) + ", which " + why +
                           "; the request files cannot be read or saved on drive " + key);
    }
    if (settings.AsksPurpose() && settings.ledger.empty())
        problems.push_back(
            "PURPOSE = ask, but LEDGER is empty: the permissible purpose asked for on the access form is "
            "recorded nowhere");
    return problems;
}

}  // namespace krx
