// Starting the program in a pseudo-terminal, feeding its output to the emulator, keys, the
// process and what it leaves of the terminal.
#include "drive/pty_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "drive/deadline.hpp"

extern char** environ;

namespace krx::e2e {
namespace {

// The names include the equals sign so that TERM= does not also drop TERMINFO=. The prefixes LC_
// and KRX_ drop whole families, so the tester's own locale and settings do not reach the program.
bool DroppedFromEnvironment(std::string_view entry) {
    for (std::string_view name : {"TERM=", "LANG=", "LANGUAGE=", "LINES=", "COLUMNS=", "ESCDELAY="})
        if (entry.starts_with(name)) return true;
    return entry.starts_with("LC_") || entry.starts_with("KRX_");
}

std::vector<std::string> ChildEnvironment(const Launch& launch) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!DroppedFromEnvironment(*e)) env.emplace_back(*e);
    std::vector<std::pair<std::string, std::string>> wanted = {
        {"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"ESCDELAY", "25"}};
    wanted.insert(wanted.end(), launch.env.begin(), launch.env.end());
    // An earlier entry of the same name is removed before the new one is added. Since launch.env
    // comes last, a TERM given there replaces xterm-256color and the child sees each of these
    // names once.
    for (const auto& [name, value] : wanted) {
        std::erase_if(env, [&](const std::string& e) { return e.starts_with(name + "="); });
        env.push_back(name + "=" + value);
    }
    return env;
}

}  // namespace

std::string ExitStatus::Describe() const {
    if (exited) return "exit status " + std::to_string(code);
    if (signal) return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    return "still running";
}

// Sets up the terminal, the emulator and the child in that order. The terminal has its size before
// the program starts, and its modes are saved before the program can change them, for
// RestoreProblems to compare with.
PtyProgram::PtyProgram(const Launch& launch) : m_rows(launch.rows), m_cols(launch.cols) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(m_rows);
    ws.ws_col = static_cast<unsigned short>(m_cols);
    if (::openpty(&m_master, &m_slave, nullptr, nullptr, &ws) != 0)
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    ::tcgetattr(m_slave, &m_initial_modes);

    m_vt = vterm_new(m_rows, m_cols);
    vterm_set_utf8(m_vt, 1);
    vterm_output_set_callback(m_vt, &PtyProgram::OnOutput, this);
    m_screen = vterm_obtain_screen(m_vt);
    // libvterm keeps the pointer to this table, not a copy, so the table must outlive the
    // constructor; hence static.
    static const VTermScreenCallbacks callbacks = {
        nullptr, nullptr, nullptr, &PtyProgram::OnSetTermProp, &PtyProgram::OnBell,
        nullptr, nullptr, nullptr};
    vterm_screen_set_callbacks(m_screen, &callbacks, this);
    // Without this the emulator ignores a switch to the alternate screen, and m_altscreen would
    // not follow the program.
    vterm_screen_enable_altscreen(m_screen, 1);
    vterm_screen_reset(m_screen, 1);

    // Everything the child needs is prepared before the fork.
    std::vector<std::string> args = {launch.argv0.empty() ? launch.program : launch.argv0};
    args.insert(args.end(), launch.args.begin(), launch.args.end());
    std::vector<std::string> env = ChildEnvironment(launch);
    std::vector<char*> argv, envp;
    // The pointers lead into the strings of args and env, so neither vector may change between
    // here and execve.
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    std::string program = launch.program, dir = launch.dir;
    bool core_files = launch.core_files;

    m_pid = ::fork();
    if (m_pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
    // The child starts its own session and takes the slave as its controlling terminal, so that
    // terminal signals and a hang-up reach it. This branch ends in execve or _exit and does not
    // return into the test's code.
    if (m_pid == 0) {
        ::setsid();
        ::ioctl(m_slave, TIOCSCTTY, 0);
        ::dup2(m_slave, 0);
        ::dup2(m_slave, 1);
        ::dup2(m_slave, 2);
        // A fresh start as from a terminal window: no signal ignored or blocked (the test itself
        // may run under nohup).
        for (int sig = 1; sig < NSIG; ++sig) ::signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        rlimit core{0, 0};  // crash tests need no core files
        // A process may raise its soft limit up to the hard one without privileges; otherwise the
        // limit stays 0.
        if (core_files && ::getrlimit(RLIMIT_CORE, &core) == 0) core.rlim_cur = core.rlim_max;
        ::setrlimit(RLIMIT_CORE, &core);
        if (::chdir(dir.c_str()) == 0) ::execve(program.c_str(), argv.data(), envp.data());
        // Reached only when chdir or execve failed. The reason goes to the terminal, where the
        // test can see it on the screen, and the status is 127, as a shell gives for a command it
        // cannot find.
        const char* why = std::strerror(errno);
        [[maybe_unused]] ssize_t n = ::write(2, why, std::strlen(why));
        ::_exit(127);
    }
    m_pidfd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
}

PtyProgram::~PtyProgram() {
    // A child already reaped is left alone, because its process number may belong to another
    // process by now. One still running is killed and waited for, so that no zombie stays behind.
    if (m_pid > 0 && !m_status) {
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    for (int fd : {m_pidfd, m_master, m_slave})
        if (fd >= 0) ::close(fd);
    if (m_vt) vterm_free(m_vt);
}

int PtyProgram::OnSetTermProp(VTermProp prop, VTermValue* val, void* self) {
    auto* p = static_cast<PtyProgram*>(self);
    if (prop == VTERM_PROP_ALTSCREEN) p->m_altscreen = val->boolean;
    if (prop == VTERM_PROP_CURSORVISIBLE) p->m_cursor_visible = val->boolean;
    return 1;
}

int PtyProgram::OnBell(void* self) {
    ++static_cast<PtyProgram*>(self)->m_bells;
    return 1;
}

// What the emulator answers (key encodings, replies to queries) goes to the program's input.
void PtyProgram::OnOutput(const char* bytes, size_t len, void* self) {
    auto* p = static_cast<PtyProgram*>(self);
    // EncodeKeyNow sets m_capture to learn what a key would send; the bytes are then collected and
    // the program does not get them.
    if (p->m_capture) {
        p->m_capture->append(bytes, len);
        return;
    }
    while (len > 0) {
        ssize_t n = ::write(p->m_master, bytes, len);
        // The master does not block, so a full input queue gives EAGAIN. Polling for up to a
        // second at a time waits for room, and a partial write goes on from where it stopped.
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            pollfd out{p->m_master, POLLOUT, 0};
            ::poll(&out, 1, 1000);
            continue;
        }
        if (n <= 0) return;
        bytes += n;
        len -= static_cast<size_t>(n);
    }
}

// Only the first wait uses the timeout; after that the loop takes what is there until the read
// would block. The result tells whether output came, not whether the program still runs.
bool PtyProgram::ReadSome(int timeout_ms) {
    pollfd in{m_master, POLLIN, 0};
    if (::poll(&in, 1, timeout_ms) <= 0) return false;
    char buf[65536];
    bool got = false;
    for (;;) {
        ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0) break;
        m_bytes += static_cast<size_t>(n);
        // A query in this output may be answered at once, through OnOutput, while this call is
        // still running.
        vterm_input_write(m_vt, buf, static_cast<size_t>(n));
        got = true;
    }
    vterm_screen_flush_damage(m_screen);
    return got;
}

void PtyProgram::Pump() { ReadSome(0); }

void PtyProgram::Type(std::string_view utf8) {
    // Characters that stand for keys go through Key, so they are encoded for the terminal's
    // current modes. CR and LF each press Enter, so "\r\n" presses it twice.
    for (char32_t cp : DecodeUtf8(utf8)) {
        switch (cp) {
            case U'\r':
            case U'\n':
                Key(VTERM_KEY_ENTER);
                break;
            case U'\t':
                Key(VTERM_KEY_TAB);
                break;
            case U'\b':
                Key(VTERM_KEY_BACKSPACE);
                break;
            case U'\x1b':
                Key(VTERM_KEY_ESCAPE);
                break;
            default:
                vterm_keyboard_unichar(m_vt, static_cast<uint32_t>(cp), VTERM_MOD_NONE);
        }
    }
}

void PtyProgram::Key(VTermKey key, VTermModifier mod) { vterm_keyboard_key(m_vt, key, mod); }

void PtyProgram::F(int n, VTermModifier mod) { Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(n)), mod); }

// The emulator turns letter and modifier into the control byte: 'c' gives 0x03.
void PtyProgram::Ctrl(char letter) {
    vterm_keyboard_unichar(m_vt, static_cast<uint32_t>(letter), VTERM_MOD_CTRL);
}

// Goes past the emulator's key encoding but shares OnOutput's handling of a full queue.
void PtyProgram::SendRaw(std::string_view bytes) { OnOutput(bytes.data(), bytes.size(), this); }

void PtyProgram::Reap(int status) {
    ExitStatus s;
    if (WIFEXITED(status)) {
        s.exited = true;
        s.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        s.signal = WTERMSIG(status);
        s.core_dumped = WCOREDUMP(status);
    }
    m_status = s;
}

// Besides answering, this reaps an ended child and stores its status. waitpid gives a status only
// once, so later calls rely on m_status.
bool PtyProgram::Running() {
    if (m_status) return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) Reap(status);
    return !m_status;
}

void PtyProgram::Signal(int sig) {
    // Asking Running first keeps the signal from a process number that has been reaped and may be
    // in use again.
    if (Running()) ::kill(m_pid, sig);
}

void PtyProgram::Resize(int rows, int cols) {
    m_rows = rows;
    m_cols = cols;
    // The emulator takes the new size before the kernel tells the program with SIGWINCH, so the
    // redraw meets a screen of the right size.
    vterm_set_size(m_vt, rows, cols);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(m_master, TIOCSWINSZ, &ws);
}

// Output not yet read would be lost with the master, so it is taken in first. Closing the master
// hangs the terminal up, and the kernel sends SIGHUP to the child as session leader. With -1 in
// m_master, poll passes over it and later reads find nothing.
void PtyProgram::HangUp() {
    Pump();
    if (m_master >= 0) ::close(m_master);
    m_master = -1;
}

std::optional<ExitStatus> PtyProgram::WaitExit(double timeout) {
    double deadline = Now() + timeout;
    while (Running()) {
        if (Now() >= deadline) return std::nullopt;
        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_pidfd, POLLIN, 0}};
        // Without a process descriptor (old kernels) the end is checked every 10 ms.
        int ms = m_pidfd >= 0 ? MsUntil(deadline) : std::min(10, MsUntil(deadline));
        ::poll(fds, m_pidfd >= 0 ? 2 : 1, ms);
        // Reading while waiting is necessary: a program that writes more than the terminal buffers
        // would block and not reach its end.
        Pump();
    }
    // Takes in what the program wrote between the last read and its end, such as the restoring of
    // the terminal.
    Pump();
    return m_status;
}

// Reads a number from the process's status in /proc, skipping the blanks before it and stopping at
// the unit: "VmRSS:   1234 kB" gives 1234. Once the child is reaped its entry is gone and the
// result is nullopt.
std::optional<long> PtyProgram::StatusValue(const std::string& name) const {
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
    return std::nullopt;
}

// Key encodings depend on modes the program has set, so the bytes reveal those modes without
// sending anything.
std::string PtyProgram::EncodeKeyNow(VTermKey key) {
    std::string bytes;
    m_capture = &bytes;
    vterm_keyboard_key(m_vt, key, VTERM_MOD_NONE);
    m_capture = nullptr;
    return bytes;
}

std::string PtyProgram::RestoreProblems() {
    Pump();
    std::string problems;
    auto add = [&](const std::string& what) { problems += (problems.empty() ? "" : "; ") + what; };
    if (m_altscreen) add("still on the alternate screen");
    if (!m_cursor_visible) add("cursor hidden");
    // In application mode the same key gives ESC O A instead of ESC [ A.
    if (EncodeKeyNow(VTERM_KEY_UP) != "\x1b[A") add("cursor keys left in application mode");
    if (EncodeKeyNow(VTERM_KEY_KP_0) != "0") add("keypad left in application mode");
    // The slave is kept open by this side, so its modes can still be read after the program has
    // ended.
    termios now{};
    ::tcgetattr(m_slave, &now);
    const termios& was = m_initial_modes;
    if (now.c_lflag != was.c_lflag) add("local modes (line editing, echo, signals) not restored");
    if (now.c_iflag != was.c_iflag) add("input modes (flow control, CR to NL) not restored");
    if (now.c_oflag != was.c_oflag) add("output modes not restored");
    return problems;
}

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        // The first byte gives the number of bytes that follow, and the mask on the next line
        // keeps its data bits. For C3 A9 one byte follows: 03 shifted by 6 plus 29 gives E9.
        int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::string KrxProgram(int n) { return std::string(KRX_E2E_BIN_DIR) + "/krx" + std::to_string(n); }

std::string SourceDir() { return KRX_SOURCE_DIR; }

}  // namespace krx::e2e
