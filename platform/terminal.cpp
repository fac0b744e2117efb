// The terminal back end on ncursesw. Present() draws only the cells that changed since the last
// frame; keys are read without waiting and kept in a queue of our own, because curses may hold
// characters of a key sequence that a poll() on standard input no longer sees.
#include "platform/terminal.hpp"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstring>
#include <deque>

#include "platform/cp437.hpp"
#include "platform/terminal_guard.hpp"
#include "platform/terminal_keys.hpp"

namespace krx {
namespace {

constexpr const char* kTooSmall =
    "This program needs a terminal of at least 80 columns and 25 rows; please enlarge the window.";

SCREEN* g_screen = nullptr;

// A terminfo string, or "" when the terminal has none.
std::string Cap(const char* name) {
    char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return "";
    return s;
}

// What endwin() would send, kept ready for the signal path, where curses cannot be used.
std::string RestoreBytes() {
    std::string bytes;
    std::string cup = Cap("cup");
    if (!cup.empty()) {
        const char* to_last_row = tiparm(cup.c_str(), LINES > 0 ? LINES - 1 : 0, 0);
        if (to_last_row) bytes += to_last_row;
    }
    return bytes + Cap("sgr0") + Cap("cnorm") + Cap("rmkx") + Cap("rmcup");
}

// Light grey and the bright colours but dark grey: shown as the background of the reverse pair.
bool LightBackground(int bg) { return bg == 7 || bg >= 9; }

void PutCell(int row, int col, const Cell& cell) {
    int fg = cell.attr & 0x0F, bg = cell.attr >> 4;
    attr_t attr = A_NORMAL;
    if (LightBackground(bg)) attr |= A_REVERSE;
    if (fg >= 8) attr |= A_BOLD;
    // The same colour in front and behind shows nothing on the PC: no character.
    wchar_t text[2] = {fg == bg ? L' ' : static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attr, 0, nullptr);
    mvadd_wch(row - 1, col - 1, &cc);  // the last cell of the last row reports ERR but is drawn
}

class CursesTerminal final : public Terminal {
  public:
    explicit CursesTerminal(int epoll_fd) : m_epoll(epoll_fd) { OnResize(); }
    ~CursesTerminal() override {
        RestoreTerminal();
        if (m_epoll >= 0) ::close(m_epoll);
    }

    void Present(const Screen& screen) override {
        HandleWindowChange();
        m_wanted = screen;
        m_have_wanted = true;
        if (!m_too_small) Draw();
    }
    void Bell() override { beep(); }
    void Tone(int, double) override { beep(); }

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
    // Readable when a key or a window size change waits.
    int PollFd() const override { return m_epoll >= 0 ? m_epoll : STDIN_FILENO; }

  private:
    void Draw();
    void Fill();
    void HandleWindowChange();
    void OnResize();
    void ShowTooSmall();
    void CheckHangUp();

    int m_epoll;
    std::deque<std::string> m_keys;
    Screen m_wanted, m_drawn;
    bool m_have_wanted = false;
    bool m_full = true;
    bool m_too_small = false;
    int m_rows = 0, m_cols = 0;
    int m_visibility = -1;
};

void CursesTerminal::Draw() {
    bool changed = false;
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c) {
            const Cell& cell = m_wanted.At(r, c);
            if (!m_full && cell == m_drawn.At(r, c)) continue;
            PutCell(r, c, cell);
            changed = true;
        }
    const Cursor& cur = m_wanted.cursor;
    if (m_full || cur != m_drawn.cursor) changed = true;
    if (changed) {
        int visibility = cur.shown ? (cur.block ? 2 : 1) : 0;
        if (visibility != m_visibility) {
            if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
            m_visibility = visibility;
        }
        leaveok(stdscr, cur.shown ? FALSE : TRUE);
        if (cur.shown) move(cur.row - 1, cur.col - 1);
        refresh();
    }
    m_drawn = m_wanted;
    m_full = false;
}

void CursesTerminal::ShowTooSmall() {
    erase();
    curs_set(0);
    m_visibility = 0;
    std::string text = kTooSmall;
    text += " This window has " + std::to_string(COLS) + " columns and " + std::to_string(LINES) +
            " rows. CTRL-C ends the program.";
    // Word-wrapped to the window's width.
    int row = 0;
    size_t pos = 0;
    size_t width = COLS > 0 ? static_cast<size_t>(COLS) : 1;
    while (pos < text.size() && row < LINES) {
        size_t len = std::min(width, text.size() - pos);
        if (pos + len < text.size()) {
            size_t blank = text.rfind(' ', pos + len);
            if (blank != std::string::npos && blank > pos) len = blank - pos;
        }
        mvaddnstr(row++, 0, text.c_str() + pos, static_cast<int>(len));
        pos += len;
        while (pos < text.size() && text[pos] == ' ') ++pos;
    }
    refresh();
}

void CursesTerminal::OnResize() {
    m_rows = LINES;
    m_cols = COLS;
    SetTerminalRestoreBytes(RestoreBytes());
    m_too_small = LINES < kRows || COLS < kCols;
    if (m_too_small) {
        ShowTooSmall();
        return;
    }
    clear();
    m_full = true;
    m_visibility = -1;
    if (m_have_wanted)
        Draw();
    else
        refresh();
}

void CursesTerminal::HandleWindowChange() {
    if (!TakeWindowChange()) return;
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resizeterm(ws.ws_row, ws.ws_col);
    OnResize();
}

void CursesTerminal::Fill() {
    HandleWindowChange();
    for (;;) {
        wint_t wc = 0;
        int got = get_wch(&wc);
        if (got == ERR) break;
        if (got == KEY_CODE_YES && wc == KEY_RESIZE) {
            if (LINES != m_rows || COLS != m_cols) OnResize();
            continue;
        }
        std::string k = got == KEY_CODE_YES ? KeyFromCursesKey(static_cast<int>(wc)) : KeyFromChar(wc);
        if (k.empty()) continue;
        if (m_too_small) {
            if (k == "\x03") ::kill(::getpid(), SIGINT);
            continue;
        }
        m_keys.push_back(std::move(k));
    }
    CheckHangUp();
}

// A terminal that has gone away (the window closed while hang-ups are ignored) ends the program
// like a hang-up; otherwise every wait would wake at once for ever.
void CursesTerminal::CheckHangUp() {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return;
    int waiting = 0;
    bool gone = (p.revents & (POLLHUP | POLLERR | POLLNVAL)) ||
                ((p.revents & POLLIN) && ::ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0);
    if (gone) TerminalLost();
}

// Curses sends UTF-8 only in a UTF-8 character locale; a terminal left with the C locale gets one.
void ChooseCharacterLocale() {
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

}  // namespace

std::unique_ptr<Terminal> Terminal::Open(std::string* why) {
    auto fail = [&](const char* reason) -> std::unique_ptr<Terminal> {
        if (why) *why = reason;
        return nullptr;
    };
    if (g_screen) return fail("the terminal is already in use");
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))
        return fail("standard input and output must be a terminal");
    termios original{};
    if (::tcgetattr(STDIN_FILENO, &original) != 0) return fail("the terminal settings cannot be read");
    ChooseCharacterLocale();

    // No ending signal may strike between taking the terminal over and arming its restoring.
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH}) sigaddset(&ending, sig);
    ::sigprocmask(SIG_BLOCK, &ending, &before);
    // Our handlers go in first, so curses leaves these signals to us.
    ArmTerminalGuard(original);
    use_tioctl(TRUE);
    g_screen = newterm(nullptr, stdout, stdin);
    if (!g_screen) {
        DisarmTerminalGuard();
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        return fail("the terminal type (TERM) is not known");
    }
    set_term(g_screen);
    raw();  // CTRL-C, CTRL-S, CTRL-Q are keys; no flow control
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(25);
    SetTerminalRestoreBytes(RestoreBytes());
    SetTerminalGuardActive(true);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);

    int ep = ::epoll_create1(EPOLL_CLOEXEC);
    for (int fd : {STDIN_FILENO, WindowChangeFd()}) {
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.fd = fd;
        if (fd >= 0) ::epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev);
    }
    return std::make_unique<CursesTerminal>(ep);
}

void RestoreTerminal() {
    if (!g_screen) return;
    endwin();
    SetTerminalGuardActive(false);
    DisarmTerminalGuard();
    delscreen(g_screen);
    g_screen = nullptr;
}

}  // namespace krx
