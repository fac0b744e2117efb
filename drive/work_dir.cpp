/*
 * Creates a uniquely named folder, fills it with the files a program run needs and deletes it at
 * the end. The writing helpers all go through Write, which keeps bytes exactly as given and throws
 * on failure.
 */
#include "drive/work_dir.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "drive/pty_program.hpp"

namespace krx::e2e {

WorkDir::WorkDir() {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; otherwise the folder would land in the root directory.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/krx-e2e-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    m_path = pattern;
}

WorkDir::~WorkDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void WorkDir::Write(const std::string& name, const std::string& contents) const {
    std::ofstream out(Path(name), std::ios::binary);
    out << contents;
    // A failed open leaves the stream in a failed state, so it is caught here as well.
    if (!out) throw std::runtime_error("cannot write " + Path(name));
}

std::optional<std::string> WorkDir::Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    // A file that cannot be opened gives nullopt, an empty one an empty string.
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WorkDir::WriteLines(const std::string& name, const std::vector<std::string>& lines) const {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    Write(name, text);
}

void WorkDir::WriteDemoSetup() const {
    WriteLines("DEFAULT.DAT", {"1234567", "555-0100", "P", "1", "1", "Y", "1200", "30", "T", "3", "1", ""});
    std::string screens = SourceDir() + "/screens";
    Write("krx.conf", "SCREENS = " + screens + "\n");
    // copy_file throws when the target exists, so this setup works once per directory.
    std::filesystem::copy_file(screens + "/HELP.DAT", Path("HELP.DAT"));
}

}  // namespace krx::e2e
