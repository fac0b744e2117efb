/*
 * Runs a program on a pseudo-terminal and searches its output as plain text. ReadSome is where
 * output comes in: it reads the non-blocking master, counts the bytes and passes them to TakeText,
 * which adds the printable ones outside escape sequences to m_text. The waiting methods, Mark,
 * Type and the destructor draw on it, so that a program is not left stuck on a full terminal. A
 * match in WaitForText and a call of Mark empty m_text, which decides what a later search can
 * find.
 */
#include "bench/raw_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "bench/proc_stats.hpp"

extern char** environ;

namespace krx::bench {
namespace {

constexpr size_t kReadSize = 1 << 16;
// What is kept of the text to search in: enough for any text looked for, across two reads.
constexpr size_t kTextKept = 1 << 12;

}  // namespace

RawTerminal::RawTerminal(const std::vector<std::string>& argv, const std::string& folder,
                         const std::vector<std::pair<std::string, std::string>>& env)
    : m_buffer(kReadSize) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int slave = -1;
    if (::openpty(&m_master, &slave, nullptr, nullptr, &ws) != 0)
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string_view entry = *e;
        // An inherited TERM, LANG or HOME would stand before the one added below, and getenv
        // commonly takes the first. LC_ variables would override LANG, and LINES and COLUMNS the
        // window size in curses programs.
        bool dropped = entry.starts_with("TERM=") || entry.starts_with("LANG=") || entry.starts_with("LC_") ||
                       entry.starts_with("LINES=") || entry.starts_with("COLUMNS=") ||
                       entry.starts_with("KRX_") || entry.starts_with("HOME=");
        if (!dropped) vars.emplace_back(entry);
    }
    // HOME is the folder: no program reads a user's own settings files.
    vars.push_back("TERM=xterm-256color");
    vars.push_back("LANG=C.UTF-8");
    vars.push_back("ESCDELAY=25");
    vars.push_back("HOME=" + folder);
    for (const auto& [name, value] : env) vars.push_back(name + "=" + value);
    std::vector<std::string> args = argv;
    // The pointers are taken once vars is complete, since growth of the vector would move the
    // strings.
    std::vector<char*> argp, envp;
    for (auto& a : args) argp.push_back(a.data());
    for (auto& v : vars) envp.push_back(v.data());
    argp.push_back(nullptr);
    envp.push_back(nullptr);

    m_pid = ::fork();
    if (m_pid < 0) throw std::runtime_error("fork failed");
    // setsid comes first, as only a session leader without a controlling terminal can take the
    // slave as its own.
    if (m_pid == 0) {
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        if (slave > 2) ::close(slave);
        // Ignored signals stay ignored across exec, so the defaults are put back.
        for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
        if (::chdir(folder.c_str()) == 0) ::execvpe(argp[0], argp.data(), envp.data());
        ::_exit(127);
    }
    ::close(slave);
}

RawTerminal::~RawTerminal() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        bool gone = false;
        for (int i = 0; i < 50 && !gone; ++i) {
            ReadSome(0);  // a program that ends by drawing must not block on a full terminal
            gone = ::waitpid(m_pid, nullptr, WNOHANG) == m_pid;
            if (!gone) ::usleep(10000);
        }
        if (!gone) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    if (m_master >= 0) ::close(m_master);
}

bool RawTerminal::ReadSome(int timeout_ms) {
    pollfd p{m_master, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    bool any = false;
    for (;;) {
        ssize_t n = ::read(m_master, m_buffer.data(), m_buffer.size());
        if (n <= 0) return any;
        any = true;
        m_bytes += static_cast<size_t>(n);
        TakeText(m_buffer.data(), static_cast<size_t>(n));
        if (static_cast<size_t>(n) < m_buffer.size()) return true;
    }
}

// The state lives in m_escape, so a sequence split between two reads is still taken out. Line ends
// are dropped as control characters: AB, CR, LF, CD becomes ABCD.
void RawTerminal::TakeText(const char* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        switch (m_escape) {
            case Escape::None:
                if (c == 0x1B)
                    m_escape = Escape::Start;
                else if (c >= 0x20 && c != 0x7F)
                    m_text += static_cast<char>(c);
                break;
            case Escape::Start:
                m_escape = c == '['                           ? Escape::Csi
                           : c == ']'                         ? Escape::Osc
                           : c == '(' || c == ')' || c == '#' ? Escape::Charset
                                                              : Escape::None;
                break;
            case Escape::Csi:
                // In ESC [ 1 ; 3 1 m the digits and the semicolon lie below 0x40, and m, 0x6D,
                // ends the sequence.
                if (c >= 0x40 && c <= 0x7E) m_escape = Escape::None;
                break;
            case Escape::Osc:
                if (c == 0x07) m_escape = Escape::None;
                if (c == 0x1B) m_escape = Escape::OscEsc;
                break;
            case Escape::OscEsc:
            case Escape::Charset:
                m_escape = Escape::None;
                break;
        }
    }
}

bool RawTerminal::WaitForText(std::string_view text, double timeout) {
    double deadline = WallNow() + timeout;
    size_t from = 0;
    for (;;) {
        if (m_text.find(text, from) != std::string::npos) {
            // What was read after the match goes too, so the next wait sees only later output.
            m_text.clear();
            return true;
        }
        // Only the end of the text is kept: a match may still begin in it.
        if (m_text.size() > kTextKept) m_text.erase(0, m_text.size() - text.size());
        // With a text of 24 characters and 1000 kept, the next search starts at 977: the last 23
        // may be the head of a match.
        from = m_text.size() >= text.size() ? m_text.size() - text.size() + 1 : 0;
        double left = deadline - WallNow();
        if (left <= 0) return false;
        // Adding 1 keeps a remainder of 0.4 ms from becoming a poll of 0, which would spin.
        ReadSome(static_cast<int>(left * 1e3) + 1);
    }
}

void RawTerminal::Mark() {
    // Output already waiting is read first, or it would count as coming after the mark.
    while (ReadSome(0)) {
    }
    m_text.clear();
}

void RawTerminal::WaitForQuiet(double quiet, double timeout) {
    double deadline = WallNow() + timeout;
    while (WallNow() < deadline && ReadSome(static_cast<int>(quiet * 1e3))) {
    }
    if (m_text.size() > kTextKept) m_text.erase(0, m_text.size() - kTextKept);
}

void RawTerminal::Type(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(m_master, bytes.data(), bytes.size());
        if (n < 0 && errno == EAGAIN) {
            // A program blocked on its own output takes no keys; reading lets it go on and make
            // room.
            ReadSome(10);
            continue;
        }
        if (n <= 0) throw std::runtime_error("the program's terminal does not take keys");
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

std::string RawTerminal::Tail() const {
    return m_text.size() > 400 ? m_text.substr(m_text.size() - 400) : m_text;
}

}  // namespace krx::bench
