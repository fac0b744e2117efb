// The terminal back end: the tty in raw mode, read byte by byte into the key decoder, and frames
// from the renderer, each sent in one write. terminfo (through ncurses' terminfo layer) gives the
// control strings and the terminal's own key encodings; ncurses' screen handling is not used.
#include "platform/terminal/terminal.hpp"

#include <langinfo.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstring>
#include <cwchar>
#include <deque>
#include <map>

#include "platform/base/process_ending.hpp"
#include "platform/base/system_error.hpp"
#include "platform/screen/cp437.hpp"
#include "platform/screen/frame_renderer.hpp"
#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/terminal_guard.hpp"
#include "platform/terminal/terminal_terminfo.hpp"

namespace krx {
namespace {

constexpr const char* kTooSmall =
    "This program needs a terminal of at least 80 columns and 25 rows; please enlarge the window.";

bool g_open = false;

// What the terminal expects, by the user's locale: UTF-8, or the locale's own single bytes. The
// program itself keeps the C locale; the user's is consulted only here.
struct Charset {
    bool utf8 = true;
    std::function<std::string(char32_t)> encode;
};

Charset UserCharset() {
    std::string before = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "");
    Charset cs;
    cs.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (!cs.utf8) {
        // The locale's bytes for each character of the PC's set, taken while the locale is in force.
        std::map<char32_t, std::string> bytes;
        for (int code = 0; code < 256; ++code) {
            char32_t cp = Cp437ToUnicode(static_cast<uint8_t>(code));
            char buf[MB_LEN_MAX];
            std::mbstate_t state{};
            size_t n = std::wcrtomb(buf, static_cast<wchar_t>(cp), &state);
            if (n != static_cast<size_t>(-1) && n > 0 && static_cast<unsigned char>(buf[0]) >= 0x20)
                bytes[cp] = std::string(buf, n);
        }
        cs.encode = [bytes](char32_t cp) {
            auto it = bytes.find(cp);
            return it == bytes.end() ? std::string() : it->second;
        };
    }
    std::setlocale(LC_CTYPE, before.c_str());
    return cs;
}

termios RawModes(termios t) {
    t.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

class TtyTerminal final : public Terminal {
  public:
    TtyTerminal(TerminalCodes codes, KeyDecoder decoder, double escape_delay, const termios& original)
        : m_renderer(std::move(codes)),
          m_decoder(std::move(decoder)),
          m_delay(escape_delay),
          m_original(original) {}
    ~TtyTerminal() override { Close(); }

    // Sets up the descriptors and full-screen mode; false when the descriptors cannot be made.
    bool Start();

    void Present(const Screen& screen) override {
        HandleWindowChange();
        if (!m_too_small) m_renderer.Frame(screen, m_out);
        Flush();
        if (m_renderer.shape_changed() && !m_restore_has_shape) UpdateRestoreBytes();
    }
    void Bell() override { m_out += m_renderer.codes().bell; }
    void Tone(int, double) override { Bell(); }

    std::string Inkey() override {
        if (m_keys.empty()) Fill();
        if (m_keys.empty()) return "";
        std::string k = std::move(m_keys.front());
        m_keys.pop_front();
        return k;
    }
    bool Ready() override {
        Fill();
        return !m_keys.empty();
    }
    // Readable when a byte, a window size change or the end of the escape delay waits.
    int PollFd() const override { return m_epoll; }

  private:
    void Fill();
    bool ReadInput(std::string& bytes);
    void ArmEscapeTimer(bool arm);
    void HandleWindowChange();
    void OnResize();
    void ShowTooSmall();
    void UpdateRestoreBytes();
    void Flush() {
        // What a terminal that has gone away does not take is dropped.
        WriteAllWaiting(STDOUT_FILENO, m_out, 1000);
        m_out.clear();
    }
    void Gone();
    void Close();

    FrameRenderer m_renderer;
    // Reading the terminal failed for good (end of file, EIO): nothing more is read from it.
    bool m_gone = false;
    KeyDecoder m_decoder;
    double m_delay;
    termios m_original;
    int m_epoll = -1, m_timer = -1;
    std::deque<std::string> m_keys;
    std::string m_out;
    int m_rows = kRows, m_cols = kCols;
    bool m_too_small = false;
    bool m_restore_has_shape = false;
};

bool TtyTerminal::Start() {
    m_epoll = ::epoll_create1(EPOLL_CLOEXEC);
    m_timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_epoll < 0 || m_timer < 0) return false;
    for (int fd : {STDIN_FILENO, WakeFd(), m_timer}) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        if (fd >= 0) ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, fd, &ev);
    }
    m_out += m_renderer.codes().enter;
    OnResize();
    Flush();
    return true;
}

void TtyTerminal::Close() {
    Flush();
    UpdateRestoreBytes();
    EmergencyRestoreTerminal();  // the saved bytes and modes, written once
    UnloadTerminfo();
    for (int fd : {m_epoll, m_timer})
        if (fd >= 0) ::close(fd);
    g_open = false;
}

// What leaving writes: attributes off, the cursor shown in the terminal's shape on the last row,
// the normal screen back. Kept ready for the signal path, where nothing may be allocated.
void TtyTerminal::UpdateRestoreBytes() {
    const TerminalCodes& c = m_renderer.codes();
    m_restore_has_shape = m_renderer.shape_changed();
    std::string bytes = c.attrs_off + (m_restore_has_shape ? c.normal_cursor : "") + c.show_cursor +
                        c.move(m_rows, 1) + c.leave;
    SetTerminalRestoreBytes(bytes);
}

void TtyTerminal::Fill() {
    // Asked at every look for keys (terminal mode asks between every two pieces of a reply): when
    // no descriptor has anything, one call says so instead of a read of each.
    epoll_event ready{};
    if (::epoll_wait(m_epoll, &ready, 1, 0) == 0) return;
    HandleWindowChange();
    uint64_t expirations = 0;
    bool expired = ::read(m_timer, &expirations, sizeof expirations) == sizeof expirations;
    std::string bytes;
    if (m_gone) return;
    if (!ReadInput(bytes)) {
        Gone();
        return;
    }
    std::vector<std::string> keys;
    if (!bytes.empty()) {
        m_decoder.Feed(bytes, keys);
        if (m_decoder.Holding() && m_delay <= 0) m_decoder.Expire(keys);
        ArmEscapeTimer(m_decoder.Holding());
    } else if (expired) {
        m_decoder.Expire(keys);
    }
    for (auto& k : keys) {
        if (m_too_small) {
            if (k == "\x03") ::kill(::getpid(), SIGINT);
            continue;
        }
        m_keys.push_back(std::move(k));
    }
}

// Reads what the terminal has sent; false when the terminal has gone away.
bool TtyTerminal::ReadInput(std::string& bytes) {
    for (int reads = 0; reads < 16; ++reads) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) return true;
        if (!(p.revents & POLLIN)) return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
        char buf[4096];
        ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n == 0) return false;
        if (n < 0) return errno == EINTR || errno == EAGAIN;
        bytes.append(buf, static_cast<size_t>(n));
    }
    return true;
}

void TtyTerminal::ArmEscapeTimer(bool arm) {
    itimerspec spec{};
    if (arm) {
        spec.it_value.tv_sec = static_cast<time_t>(m_delay);
        spec.it_value.tv_nsec =
            static_cast<long>((m_delay - static_cast<double>(spec.it_value.tv_sec)) * 1e9);
    }
    ::timerfd_settime(m_timer, 0, &spec, nullptr);
}

// A terminal that has gone away (the window closed while hang-ups are ignored) ends the program
// like a hang-up; otherwise every wait would wake at once for ever.
// The terminal went away: ends the process as a hang-up would, or, while a program keeps what it
// holds on an ending, records the hang-up for its next key wait.
void TtyTerminal::Gone() {
    m_gone = true;
    ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, STDIN_FILENO, nullptr);  // a closed terminal stays readable
    TerminalLost();
}

void TtyTerminal::HandleWindowChange() {
    if (TakeWindowChange()) OnResize();
}

void TtyTerminal::OnResize() {
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        m_rows = ws.ws_row;
        m_cols = ws.ws_col;
    }
    m_too_small = m_rows < kRows || m_cols < kCols;
    m_renderer.SetWindow(m_rows, m_cols);
    m_renderer.Invalidate();
    UpdateRestoreBytes();
    if (m_too_small) ShowTooSmall();
}

void TtyTerminal::ShowTooSmall() {
    const TerminalCodes& c = m_renderer.codes();
    m_out += c.attrs_off + c.hide_cursor + c.clear;
    std::string text = kTooSmall;
    text += " This window has " + std::to_string(m_cols) + " columns and " + std::to_string(m_rows) +
            " rows. CTRL-C ends the program.";
    // Word-wrapped to the window's width.
    int row = 1;
    size_t pos = 0;
    size_t width = static_cast<size_t>(std::max(1, m_cols));
    while (pos < text.size() && row <= m_rows) {
        size_t len = std::min(width, text.size() - pos);
        if (pos + len < text.size()) {
            size_t blank = text.rfind(' ', pos + len);
            if (blank != std::string::npos && blank > pos) len = blank - pos;
        }
        m_out += c.move(row++, 1) + text.substr(pos, len);
        pos += len;
        while (pos < text.size() && text[pos] == ' ') ++pos;
    }
    Flush();
}

}  // namespace

std::unique_ptr<Terminal> Terminal::Open(const Settings& settings, std::string* why) {
    auto fail = [&](const std::string& reason) -> std::unique_ptr<Terminal> {
        if (why) *why = reason;
        return nullptr;
    };
    if (g_open) return fail("the terminal is already in use");
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
        return fail("standard input and output must be a terminal");
    double escape_delay = settings.escdelay / 1000.0;
    std::string reason;
    termios original{};
    if (::tcgetattr(STDIN_FILENO, &original) != 0) return fail("the terminal settings cannot be read");

    // No ending signal may strike between taking the terminal over and arming its restoring.
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH}) sigaddset(&ending, sig);
    ::sigprocmask(SIG_BLOCK, &ending, &before);
    ArmTerminalGuard(original);
    auto undo = [&](const std::string& problem) {
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        return fail(problem);
    };
    if (!LoadTerminfo(&reason)) return undo(reason);
    Charset charset = UserCharset();
    KeyDecoder decoder(charset.utf8);
    AddTerminfoKeys(decoder);
    auto terminal = std::make_unique<TtyTerminal>(TerminfoCodes(charset.utf8, charset.encode),
                                                  std::move(decoder), escape_delay, original);
    g_open = true;
    termios raw = RawModes(original);
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
    SetTerminalGuardActive(true);
    if (!terminal->Start()) {
        terminal.reset();
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        return fail(std::string("the terminal cannot be watched: ") + std::strerror(errno));
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    return terminal;
}

}  // namespace krx
