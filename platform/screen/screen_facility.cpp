/*
 * Finds a stored screen by name in an ordered list of folders and turns its UTF-8 text into rows
 * of coloured cells. Loading and the report on a failed load walk the same candidate paths and
 * read under the same size bound, so the report covers the files a load tries. Parsing works on
 * text alone and takes no part in the search.
 */
#include "platform/screen/screen_facility.hpp"

#include <cerrno>

#include "platform/base/bounded_read.hpp"
#include "platform/base/data_dir.hpp"
#include "platform/screen/cp437.hpp"
#include "platform/screen/markup.hpp"

namespace krx {

StoredScreen ParseScreenFile(const std::string& utf8) {
    StoredScreen s;
    size_t pos = 0;
    bool reverse = false;
    // A newline at the end of the text adds no empty row: "A\nB\n" leaves pos at the end after two
    // rows. Lines past row 25 are ignored.
    while (pos < utf8.size() && s.rows.size() < kRows) {
        size_t nl = utf8.find('\n', pos);
        std::string line = utf8.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? utf8.size() : nl + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<Cell> row;
        for (const MarkupRun& run : MarkupRuns(Utf8ToCp437(line), reverse))
            for (char c : run.text)
                if (row.size() < kCols)
                    row.push_back(Cell{static_cast<uint8_t>(c), run.reverse ? kReverse : kNormal});
        s.rows.push_back(std::move(row));
    }
    return s;
}

std::vector<std::string> ScreenFolders(const Settings& settings) {
    std::vector<std::string> dirs{settings.screens};
    std::string installed = settings.share + "/screens";
    if (installed != settings.screens) dirs.push_back(installed);
    return dirs;
}

std::vector<std::string> ScreenFacility::Candidates(const std::string& name) const {
    std::vector<std::string> files;
    if (!m_mode.empty()) files.push_back(name + "." + m_mode + ".SCR");
    files.push_back(name + ".SCR");
    std::vector<std::string> paths;
    // The file name varies slowest, so a mode's screen in the last folder beats the plain one in
    // the first: with mode DTEC and folders a, b the order is a/X.DTEC.SCR, b/X.DTEC.SCR, a/X.SCR,
    // b/X.SCR.
    for (const auto& f : files)
        for (const auto& dir : m_dirs) paths.push_back(dir + "/" + f);
    return paths;
}

std::optional<StoredScreen> ScreenFacility::Load(const std::string& name) const {
    for (const auto& path : Candidates(name)) {
        BoundedText read = ReadBoundedText(path, kScreenFileBound, TextEnd::FileEnd);
        // An unreadable or overlong file does not end the search; the next candidate is tried.
        if (read.text && !read.longer) return ParseScreenFile(*read.text);
    }
    return std::nullopt;
}

std::vector<std::string> ScreenFacility::MissingReport(const std::string& name) const {
    std::vector<std::string> report{"The stored screen " + name + ".SCR cannot be found; looked in:"};
    for (const auto& dir : m_dirs) report.push_back("  " + AbsolutePath(dir));
    // A file that is simply absent gets no line here, since the folders are already listed.
    for (const auto& path : Candidates(name)) {
        BoundedText read = ReadBoundedText(path, kScreenFileBound, TextEnd::FileEnd);
        if (read.longer)
            report.push_back(AbsolutePath(path) + " is longer than a stored screen can need (more than " +
                             std::to_string(kScreenFileBound) + " bytes)");
        else if (!read.text && read.error != ENOENT && read.error != ENOTDIR)
            report.push_back(AbsolutePath(path) + " " + UnreadableReason(read.error, read.kind));
    }
    return report;
}

}  // namespace krx
