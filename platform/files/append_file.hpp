// A file that a log is appended to: for its owner alone (created 0600, an existing one made so),
// never through a symbolic link (a link planted at the log's path cannot turn the log into a write
// to another file), always written at its end, so that several runs add to one file.
#pragma once
#include <string>
#include <string_view>

namespace krx {

class AppendFile {
  public:
    AppendFile() = default;
    ~AppendFile() { Close(); }
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Opens path for appending. "" on success, otherwise what went wrong in plain words.
    std::string Open(const std::string& path);
    // Writes every byte at the end of the file. "" or what went wrong.
    std::string Append(std::string_view bytes);
    void Close();
    bool is_open() const { return m_fd >= 0; }

  private:
    int m_fd = -1;
    std::string m_path;
};

}  // namespace krx
