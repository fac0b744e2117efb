#include "platform/files/printer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/printer_buffer.hpp"

namespace krx {
namespace {

// A device, a file or a print command: lines gather in the buffer and go out a block at a time,
// straight to the descriptor. A print command's input is closed with pclose(), which waits for it.
class BufferedPrinter final : public PrinterPort {
  public:
    explicit BufferedPrinter(int fd) : m_fd(fd), m_buffer(fd) {}
    explicit BufferedPrinter(FILE* command) : m_fd(::fileno(command)), m_command(command), m_buffer(m_fd) {}
    ~BufferedPrinter() override {
        m_buffer.Flush();
        if (m_command)
            ::pclose(m_command);
        else
            ::close(m_fd);
    }
    bool WriteLine(std::string_view text) override { return m_buffer.AddLine(text); }
    bool Flush() override { return m_buffer.Flush(); }

  private:
    int m_fd;
    FILE* m_command = nullptr;
    PrinterBuffer m_buffer;
};

class RecordingPort final : public PrinterPort {
  public:
    RecordingPort(std::vector<std::string>& lines, int& fail_after, bool buffered)
        : m_lines(lines), m_fail_after(fail_after), m_buffered(buffered) {}
    ~RecordingPort() override { Flush(); }
    bool WriteLine(std::string_view text) override {
        if (!m_buffered) return Record(text);
        if (m_held_bytes + text.size() + 2 > PrinterBuffer::kSize && !Flush()) return false;
        m_held.emplace_back(text);
        m_held_bytes += text.size() + 2;
        return true;
    }
    bool Flush() override {
        bool ok = true;
        for (const auto& line : m_held) {
            ok = Record(line);
            if (!ok) break;
        }
        m_held.clear();
        m_held_bytes = 0;
        return ok;
    }

  private:
    bool Record(std::string_view text) {
        if (m_fail_after == 0) return false;
        if (m_fail_after > 0) --m_fail_after;
        m_lines.emplace_back(text);
        return true;
    }

    std::vector<std::string>& m_lines;
    int& m_fail_after;
    bool m_buffered;
    std::vector<std::string> m_held;
    size_t m_held_bytes = 0;
};

}  // namespace

std::string DefaultPrinterFile(int n) { return "LPT" + std::to_string(n) + ".TXT"; }

std::unique_ptr<PrinterPort> Printers::NotReady(int n, const std::string& target, const std::string& why) {
    m_failed_target = target;
    m_failure = "LPT" + std::to_string(n) + (target.empty() ? "" : " is " + target) + ": " + why;
    return nullptr;
}

std::unique_ptr<PrinterPort> SettingsPrinters::Open(int n) {
    m_failure.clear();
    m_failed_target.clear();
    std::string target = m_settings.Get("LPT" + std::to_string(n));
    if (target.empty()) return NotReady(n, "", "no printer is set for this port");
    if (target[0] == '|') {
        // A print command that dies reads as "not ready": SIGPIPE is ignored (process_ending.hpp).
        FILE* pipe = ::popen(target.c_str() + 1, "w");
        if (!pipe) return NotReady(n, target, std::strerror(errno));
        return std::make_unique<BufferedPrinter>(pipe);
    }
    // A target named in the settings may be a device or a link on purpose; the default file in the
    // office folder is never followed through a link someone planted there.
    bool default_file = target == DefaultPrinterFile(n);
    struct stat st {};
    bool device =
        !default_file && ::stat(target.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
    // A device whose reader goes away (a FIFO) reads as "not ready", SIGPIPE being ignored.
    int flags = device ? O_WRONLY | O_NOCTTY | O_NONBLOCK : O_WRONLY | O_APPEND | O_CREAT;
    if (default_file) flags |= O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(target.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0)
        return NotReady(
            n, target,
            errno == ELOOP && default_file ? "a link, which is not followed" : std::strerror(errno));
    if (device || default_file) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // The printed requests and replies hold social security numbers: a file is the owner's only.
        if ((st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0700);
    } else if (default_file) {
        ::close(fd);  // a device or pipe planted under the default file's name
        return NotReady(n, target, "not a plain file");
    }
    return std::make_unique<BufferedPrinter>(fd);
}

std::unique_ptr<PrinterPort> RecordingPrinters::Open(int n) {
    m_failure.clear();
    m_failed_target.clear();
    if (offline[n])
        return NotReady(n, target.count(n) ? target[n] : DefaultPrinterFile(n),
                        offline_why.count(n) ? offline_why[n] : "offline");
    if (!fail_after.count(n)) fail_after[n] = -1;
    return std::make_unique<RecordingPort>(lines[n], fail_after[n], buffered[n]);
}

}  // namespace krx
