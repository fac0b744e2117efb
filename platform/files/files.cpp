/*
 * Maps program names to host paths and reads texts up to a byte limit. ReadLines builds on
 * ReadText, which is virtual, so an override there also changes what ReadLines sees. Results carry
 * the error number with the resolved path, and words are made from them only on request.
 */
#include "platform/files/files.hpp"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/base/system_error.hpp"

namespace krx {

std::string FileResult::Reason() const { return ok() ? "" : std::strerror(error); }

std::string FileResult::Describe() const { return ok() ? path : path + ": " + Reason(); }

std::string FileStore::Resolve(const std::string& name) const {
    std::string path = name;
    // The letter's case does not matter: "b:X" and "B:X" look up the same setting.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        std::string drive(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
        std::string dir = m_settings.Get(drive);
        if (dir.empty()) dir = drive;  // an unmapped drive is a folder of that name
        path = dir + "/" + name.substr(2);
    }
    if (!m_base.empty() && !path.empty() && path[0] != '/') path = m_base + "/" + path;
    return path;
}

bool FileStore::IsFolder(const std::string& name) const {
    struct stat st {};
    // stat follows links, so a link to a folder counts as one.
    return ::stat(Resolve(name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileStore::DriveIsSet(char letter) const { return !m_settings.Get(std::string(1, letter)).empty(); }

FileText FileStore::ReadText(const std::string& name, size_t most) {
    FileText read;
    read.result.path = Resolve(name);
    BoundedText text = ReadBoundedText(read.result.path, most);
    read.text = std::move(text.text);
    read.longer = text.longer;
    read.result.error = text.error;
    read.kind = std::move(text.kind);
    return read;
}

std::optional<std::vector<std::string>> FileStore::ReadLines(const std::string& name, size_t most) {
    FileText read = ReadText(name, most);
    // A text cut off at the limit is refused whole, since its last line could be incomplete.
    if (!read.text || read.longer) return std::nullopt;
    return SplitLines(*read.text);
}

}  // namespace krx
