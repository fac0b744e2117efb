#include "platform/printer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/system_error.hpp"

namespace krx {
namespace {

class FdPrinter final : public PrinterPort {
  public:
    explicit FdPrinter(int fd) : m_fd(fd) {}
    ~FdPrinter() override { ::close(m_fd); }
    bool WriteLine(std::string_view text) override {
        std::string data(text);
        data += "\r\n";
        return WriteAll(m_fd, data);
    }

  private:
    int m_fd;
};

class PipePrinter final : public PrinterPort {
  public:
    explicit PipePrinter(FILE* pipe) : m_pipe(pipe) {}
    ~PipePrinter() override { ::pclose(m_pipe); }
    bool WriteLine(std::string_view text) override {
        if (std::fwrite(text.data(), 1, text.size(), m_pipe) != text.size()) return false;
        if (std::fputs("\r\n", m_pipe) < 0) return false;
        return std::fflush(m_pipe) == 0;
    }

  private:
    FILE* m_pipe;
};

class RecordingPort final : public PrinterPort {
  public:
    RecordingPort(std::vector<std::string>& lines, int& fail_after)
        : m_lines(lines), m_fail_after(fail_after) {}
    bool WriteLine(std::string_view text) override {
        if (m_fail_after == 0) return false;
        if (m_fail_after > 0) --m_fail_after;
        m_lines.emplace_back(text);
        return true;
    }

  private:
    std::vector<std::string>& m_lines;
    int& m_fail_after;
};

}  // namespace

std::string DefaultPrinterFile(int n) { return "LPT" + std::to_string(n) + ".TXT"; }

std::unique_ptr<PrinterPort> SettingsPrinters::Open(int n) {
    std::string target = m_settings.Get("LPT" + std::to_string(n));
    if (target.empty()) return nullptr;
    if (target[0] == '|') {
        std::signal(SIGPIPE, SIG_IGN);  // a print command that dies must read as "not ready", not kill us
        FILE* pipe = ::popen(target.c_str() + 1, "w");
        if (!pipe) return nullptr;
        return std::make_unique<PipePrinter>(pipe);
    }
    // A target named in the settings may be a device or a link on purpose; the default file in the
    // office folder is never followed through a link someone planted there.
    bool default_file = target == DefaultPrinterFile(n);
    struct stat st {};
    bool device =
        !default_file && ::stat(target.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
    int flags = device ? O_WRONLY | O_NOCTTY | O_NONBLOCK : O_WRONLY | O_APPEND | O_CREAT;
    if (default_file) flags |= O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(target.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    if (device || default_file) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // The printed requests and replies hold social security numbers: a file is the owner's only.
        if ((st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0700);
    } else if (default_file) {
        ::close(fd);  // a device or pipe planted under the default file's name
        return nullptr;
    }
    return std::make_unique<FdPrinter>(fd);
}

std::unique_ptr<PrinterPort> RecordingPrinters::Open(int n) {
    if (offline[n]) return nullptr;
    if (!fail_after.count(n)) fail_after[n] = -1;
    return std::make_unique<RecordingPort>(lines[n], fail_after[n]);
}

}  // namespace krx
