// Reading a settings or data file whatever was put under its name. The name is opened without
// waiting (a FIFO or a device planted there never holds up the program) and read only when it is a
// regular file. The text of a DOS text file ends at its first CTRL-Z, and reading stops as soon as
// the text is longer than the most its kind of file can ever need, so a file of any size costs no
// more memory than that.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>

namespace krx {

// A file opened for reading, and closed when it goes; fd is -1 when it could not be used.
class OpenedFile {
  public:
    // Opens a regular file without waiting and without taking it as a controlling terminal.
    explicit OpenedFile(const std::string& path);
    ~OpenedFile();
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    int fd() const { return m_fd; }
    // The system's error number: EISDIR for a directory, ENXIO for anything else that is not a
    // regular file; 0 when open.
    int error() const { return m_error; }
    // What the name is when it is not a regular file ("a FIFO", "a directory"), else "".
    const std::string& kind() const { return m_kind; }
    off_t size() const { return m_size; }

  private:
    int m_fd = -1;
    int m_error = 0;
    std::string m_kind;
    off_t m_size = 0;
};

struct BoundedText {
    // The text (up to its first CTRL-Z for a DOS text), at most `most` bytes of it; nothing when it
    // could not be read.
    std::optional<std::string> text;
    // The text goes on beyond the `most` bytes read.
    bool longer = false;
    int error = 0;     // as OpenedFile::error, or the error of the read
    std::string kind;  // as OpenedFile::kind
};

enum class TextEnd {
    CtrlZ,    // a DOS text file: the text ends at its first CTRL-Z
    FileEnd,  // every byte is text
};

BoundedText ReadBoundedText(const std::string& path, size_t most, TextEnd end = TextEnd::CtrlZ);

// What a name leads to, for a message: "a FIFO", "a directory", "a character device", "a block
// device", "a socket"; "" for a regular file.
std::string FileKindName(mode_t mode);

// The words that follow a file's name when it could not be read: "is a FIFO, not a file", or
// "cannot be read: " and the system's words for the error.
std::string UnreadableReason(int error, const std::string& kind);

}  // namespace krx
