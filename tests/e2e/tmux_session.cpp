/*
 * Runs a program inside a private tmux server, with one tmux command for each action and the
 * command's output as the answer. The constructor starts the server and finds the program's
 * process under /proc; after that, keys, screen and cursor go through Tmux(), which names this
 * session's socket. The waits poll those reads until a condition holds or time runs out. A tmux
 * command that fails after construction raises no error and just gives whatever text it printed,
 * often none.
 */
#include "tests/e2e/tmux_session.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "drive/deadline.hpp"

// POSIX leaves this declaration to the program; Run passes it on, so tmux itself gets the test's
// environment.
extern char** environ;

namespace krx::e2e {
namespace {

// Makes one shell word of s. Inside single quotes the shell expands nothing, and a quote in the
// text closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a command and returns its standard output; *ok tells whether it ran and succeeded.
std::string Run(const std::vector<std::string>& args, bool* ok) {
    int out[2];
    // Reading ends only when no process holds the write end. Close-on-exec keeps it out of other
    // children, and the parent closes its own copy before it reads.
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // Returns an error number instead of setting errno; 0 means that pid is valid.
    int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while (spawned == 0 && (n = ::read(out[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    // Waited for only after the output is read to its end: a child with more output than the pipe
    // holds would otherwise block and never exit.
    if (spawned == 0) ::waitpid(pid, &status, 0);
    if (ok) *ok = spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return text;
}

// The constructor has the shell print this and Ended() looks for it on the screen, so a program
// under test must not print it.
constexpr const char* kEnded = "THE PROGRAM ENDED WITH STATUS";

std::string Chomp(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

bool TmuxSession::Available() {
    bool ok = false;
    Run({"tmux", "-V"}, &ok);
    return ok;
}

TmuxSession::TmuxSession(const std::string& dir, const std::vector<std::string>& env,
                         const std::vector<std::string>& argv) {
    // With the process id, the counter gives each session its own socket name, so tests running
    // side by side do not share a server.
    static std::atomic<int> count{0};
    m_socket = "krx-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count);
    // The shell stays when the program ends, so that what the program left of the terminal can be
    // read (a dead pane shows no cursor at all).
    std::string command = "env -i PATH=/usr/bin:/bin";
    // env takes words with an equals sign as variables up to the first word without one, so these
    // must come before the program.
    for (const auto& e : env) command += " " + Quoted(e);
    for (const auto& a : argv) command += " " + Quoted(a);
    command += std::string("; echo; echo ") + kEnded + " $?; exec sleep 3600";
    bool ok = false;
    Run({"tmux", "-L", m_socket, "-f", "/dev/null", "new-session", "-d", "-s", "t", "-x", "80", "-y", "25",
         "-c", dir, command},
        &ok);
    if (!ok) throw std::runtime_error("tmux did not start a session on socket " + m_socket);
    // Asked for now because the destructor needs the path once the server is gone.
    m_socket_path = Chomp(Format("#{socket_path}"));
    // The program is the shell's child.
    std::string shell = Chomp(Format("#{pane_pid}"));
    // Polled, as the shell may not have started its child yet. env replaces itself with the
    // program, so the child's number stays the program's.
    WaitFor([&] {
        std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
        return static_cast<bool>(children >> m_pid);
    });
}

pid_t TmuxSession::pid() const { return m_pid; }

TmuxSession::~TmuxSession() {
    Tmux({"kill-server"});
    if (!m_socket_path.empty()) ::unlink(m_socket_path.c_str());  // tmux leaves it behind
}

std::string TmuxSession::Tmux(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"tmux", "-L", m_socket};
    all.insert(all.end(), args.begin(), args.end());
    return Run(all, nullptr);
}

void TmuxSession::Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys", "-t", "t"};
    args.insert(args.end(), keys.begin(), keys.end());
    Tmux(args);
}

void TmuxSession::Hex(std::string_view bytes) {
    std::vector<std::string> args = {"send-keys", "-t", "t", "-H"};
    for (char b : bytes) {
        // Two digits and the end mark. Without the unsigned cast, a byte above 7f could be widened
        // as a negative number and print as ff.
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(b));
        args.emplace_back(hex);
    }
    Tmux(args);
}

std::string TmuxSession::Screen() { return Tmux({"capture-pane", "-p", "-t", "t"}); }

// Captures the screen anew on each call, so two calls may see different moments. A row past the
// end gives an empty string.
std::string TmuxSession::Row(int row) {
    std::istringstream lines(Screen());
    std::string line;
    for (int r = 1; std::getline(lines, line); ++r)
        if (r == row) return line;
    return "";
}

// tmux counts from 0 and gives the column first: "1 46 20" becomes shown, row 21, column 47. With
// no answer the result is hidden at 1,1.
TmuxSession::CursorState TmuxSession::Cursor() {
    std::istringstream in(Format("#{cursor_flag} #{cursor_x} #{cursor_y}"));
    CursorState c;
    int flag = 0;
    in >> flag >> c.col >> c.row;
    c.shown = flag == 1;
    ++c.row;
    ++c.col;
    return c;
}

std::string TmuxSession::Format(const std::string& format) {
    return Chomp(Tmux({"display-message", "-p", "-t", "t", format}));
}

bool TmuxSession::Ended() { return Screen().find(kEnded) != std::string::npos; }

bool TmuxSession::WaitFor(const std::function<bool()>& done, double timeout) {
    double deadline = Now() + timeout;
    for (;;) {
        // Checked before the deadline, so the condition is tried at least once, even with a
        // timeout of 0.
        if (done()) return true;
        if (Now() >= deadline) return false;
        ::poll(nullptr, 0, 10);
    }
}

bool TmuxSession::WaitForKeyWait(const std::function<bool()>& done, double timeout) {
    // The order matters: a sleep seen before the screen is ready could be an earlier wait, not the
    // one that follows the drawing.
    return WaitFor([&] { return done() && Sleeping(); }, timeout);
}

// The program sleeps in a wait for input (state S, in poll).
bool TmuxSession::Sleeping() {
    std::ifstream stat("/proc/" + std::to_string(m_pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The name in parentheses may itself hold spaces or parentheses, so the last one counts. In
    // "4242 (krx1) S" it is at 10 and the state at 12.
    size_t paren = all.rfind(')');
    if (paren == std::string::npos || paren + 2 >= all.size() || all[paren + 2] != 'S') return false;
    std::ifstream wchan("/proc/" + std::to_string(m_pid) + "/wchan");
    std::string where;
    wchan >> where;
    // An empty or 0 entry names no kernel function, so the sleeping state alone decides; otherwise
    // a sleep outside poll does not count.
    return where.empty() || where == "0" || where.find("poll") != std::string::npos;
}

}  // namespace krx::e2e
