// End-to-end harness: runs a real program in a pseudo-terminal and reads what it draws through a
// terminal emulator (libvterm), as an operator at an xterm would see it.
//
//   krx::e2e::PtyProgram p(Launch(krx::e2e::KrxProgram(0)).Args({"CREDIT"}).In(work.path()));
//   ASSERT_TRUE(p.WaitForText(5, 42, kVersion)) << p.Dump();
//   p.Type("x");                      // ordinary keys, UTF-8
//   p.F(1);                           // F1 as the terminal encodes it
//   p.Key(VTERM_KEY_ESCAPE);          // any libvterm key: arrows, Home, Enter, Backspace...
//   p.Ctrl('c');                      // CTRL-C as a key
//   EXPECT_TRUE(p.Reverse(1, 5));
//   auto status = p.WaitExit();       // std::nullopt on time-out
//   p.StatusValue("VmHWM");           // peak resident memory, kB
//   EXPECT_EQ(p.RestoreProblems(), "");
//
// Rows and columns count from 1. The program starts in a window of the given size (25 x 80 unless
// told) with TERM=xterm-256color, LANG=C.UTF-8 and ESCDELAY=25; LINES, COLUMNS, the LC_ variables
// and every KRX_ variable of the test's own environment are removed, and Launch::env adds or
// replaces variables. Every wait has a deadline and reads the program's output meanwhile; none
// sleeps for a fixed time. The destructor kills a program still running.
#pragma once
#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace krx::e2e {

// Seconds a wait allows unless told otherwise (generous: sanitizer builds start slowly).
inline constexpr double kWait = 10.0;

// What to start, built up in one expression:
//   Launch(KrxProgram(0)).Args({"CREDIT"}).In(work.path()).Size(20, 60).Env("KRX_COM1", "sim")
struct Launch {
    explicit Launch(std::string program_path) : program(std::move(program_path)) {}
    Launch& Args(std::vector<std::string> a) {
        args = std::move(a);
        return *this;
    }
    Launch& In(std::string working_dir) {
        dir = std::move(working_dir);
        return *this;
    }
    Launch& Size(int window_rows, int window_cols) {
        rows = window_rows;
        cols = window_cols;
        return *this;
    }
    Launch& Env(std::string name, std::string value) {
        env.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    Launch& Argv0(std::string name) {
        argv0 = std::move(name);
        return *this;
    }
    // The program may write core files as far as the hard limit lets it (otherwise its limit is 0):
    // for tests of what the program itself allows.
    Launch& CoreFiles() {
        core_files = true;
        return *this;
    }

    std::string program;            // path of the executable
    std::vector<std::string> args;  // arguments after the program name
    std::string dir = ".";          // working directory
    std::string argv0;              // the name it is started under; the program path when empty
    int rows = 25;
    int cols = 80;
    std::vector<std::pair<std::string, std::string>> env;
    bool core_files = false;
};

struct ExitStatus {
    bool exited = false;  // ended by itself: code is valid
    int code = -1;
    int signal = 0;            // ended by this signal
    bool core_dumped = false;  // and the kernel wrote a core file of it
    bool Success() const { return exited && code == 0; }
    std::string Describe() const;  // "exit status 0", "killed by signal 15 (Terminated)"
};

struct CursorState {
    int row = 1, col = 1;
    bool visible = true;
};

class PtyProgram {
  public:
    // Starts the program; throws std::runtime_error when the pseudo-terminal or the start fails.
    explicit PtyProgram(const Launch& launch);
    ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    // The screen as the emulator shows it.
    int rows() const { return m_rows; }
    int cols() const { return m_cols; }
    // UTF-8 text of len cells (an empty cell reads as a blank), a whole row, or one cell's character.
    std::string Text(int row, int col, int len) const;
    std::string Row(int row) const;
    char32_t Char(int row, int col) const;
    // Shown in reverse video: the reverse attribute, or swapped colours with a light background.
    bool Reverse(int row, int col) const;
    bool Bold(int row, int col) const;
    // One letter per cell of a row: '.' normal, 'R' reverse.
    std::string Attrs(int row) const;
    CursorState Cursor() const;
    // The program has switched to the alternate screen (full-screen programs do).
    bool AltScreen() const { return m_altscreen; }
    // All rows with their numbers, for failure messages.
    std::string Dump() const;

    // Waiting. Each returns false when the deadline passes first.
    bool WaitFor(const std::function<bool()>& done, double timeout = kWait);
    bool WaitForText(int row, int col, std::string_view utf8, double timeout = kWait);
    bool WaitForTextAnywhere(std::string_view utf8, double timeout = kWait);
    // Until the cursor is shown at this position. A frame may arrive in several pieces: wait for
    // the last thing you check, then read the rest.
    bool WaitForCursor(int row, int col, double timeout = kWait);
    // Until no output has come for `quiet` seconds (for measuring what a key costs).
    bool WaitForQuiet(double quiet, double timeout = kWait);
    // Reads whatever output is there, without waiting.
    void Pump();

    // Keys, encoded by the emulator as an xterm would send them.
    // Every code point is one key; '\r' and '\n' press Enter, '\t' Tab, '\b' Backspace, ESC Escape.
    void Type(std::string_view utf8);
    void Key(VTermKey key, VTermModifier mod = VTERM_MOD_NONE);
    void F(int n, VTermModifier mod = VTERM_MOD_NONE);
    void Ctrl(char letter);
    // Bytes straight to the program's terminal input.
    void SendRaw(std::string_view bytes);

    // The process.
    pid_t pid() const { return m_pid; }
    bool Running();
    void Signal(int sig);
    // Changes the window size (the program gets SIGWINCH) and the emulator's size with it.
    void Resize(int rows, int cols);
    // Closes the terminal's side, as closing the terminal window does: the program's terminal hangs
    // up (reading keys ends) and nothing more is shown or typed.
    void HangUp();
    // Waits for the end, reading output meanwhile; std::nullopt on time-out.
    std::optional<ExitStatus> WaitExit(double timeout = kWait);
    // A "Name:  value" line of the process's /proc status file as a number (VmHWM, the peak resident
    // memory in kB), while it runs.
    std::optional<long> StatusValue(const std::string& name) const;

    // Output counters.
    size_t bytes_received() const { return m_bytes; }
    int bells() const { return m_bells; }

    // What is left of a full-screen program's hold on the terminal: "" when it is all given back
    // (normal screen, cursor visible, cursor keys and keypad in normal mode, the terminal modes as
    // at the start: line editing, echo, signals, flow control), otherwise a list of what is wrong.
    std::string RestoreProblems();

  private:
    static int OnSetTermProp(VTermProp prop, VTermValue* val, void* self);
    static int OnBell(void* self);
    static void OnOutput(const char* bytes, size_t len, void* self);
    VTermScreenCell CellAt(int row, int col) const;
    std::string EncodeKeyNow(VTermKey key);
    bool ReadSome(int timeout_ms);
    void Reap(int status);

    int m_master = -1;
    int m_slave = -1;  // kept open, so the output stays readable after the program ends
    int m_pidfd = -1;
    pid_t m_pid = -1;
    std::optional<ExitStatus> m_status;
    termios m_initial_modes{};
    VTerm* m_vt = nullptr;
    VTermScreen* m_screen = nullptr;
    int m_rows, m_cols;
    bool m_altscreen = false;
    bool m_cursor_visible = true;
    size_t m_bytes = 0;
    int m_bells = 0;
    std::string* m_capture = nullptr;
};

// UTF-8 text as code points.
std::u32string DecodeUtf8(std::string_view utf8);

// The executable of the system under the name krx<n> (krx0 ... krx5), in the build's bin folder.
std::string KrxProgram(int n);
// The source tree (for screens/ and demo/).
std::string SourceDir();

}  // namespace krx::e2e
