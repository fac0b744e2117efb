// A real terminal emulator for end-to-end tests: tmux, on a server of the test's own (its own
// socket, no configuration file), with one 80 x 25 window running the program. Keys go in as
// tmux encodes them (send-keys) or as raw bytes (send-keys -H), as another terminal would send
// them; the screen and the cursor are read back with capture-pane and display. The program's
// environment is only what the test gives it.
//
//   TmuxSession t(work.path(), {"TERM=linux", "LANG=C.UTF-8"}, {KrxProgram(0), "CREDIT"});
//   ASSERT_TRUE(t.WaitForKeyWait([&] { return t.Row(5).find(kVersion) != std::string::npos; }));
//   t.Keys({"F1"});
//   t.Hex("\x1b[1~");
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace krx::e2e {

class TmuxSession {
  public:
    // tmux is installed.
    static bool Available();

    TmuxSession(const std::string& dir, const std::vector<std::string>& env,
                const std::vector<std::string>& argv);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Keys by tmux's names ("F1", "Home", "Escape", "x").
    void Keys(const std::vector<std::string>& keys);
    // Bytes straight to the program's terminal input.
    void Hex(std::string_view bytes);

    // Rows count from 1; text as UTF-8, trailing blanks cut.
    std::string Row(int row);
    std::string Screen();
    struct CursorState {
        bool shown = false;
        int row = 0, col = 0;
        bool operator==(const CursorState&) const = default;
    };
    CursorState Cursor();
    // A tmux format of the window, for example "#{alternate_on}".
    std::string Format(const std::string& format);
    // The program has ended (the shell it ran from says so on the screen).
    bool Ended();
    pid_t pid() const;

    // Until done() holds, polling, or false after timeout seconds.
    bool WaitFor(const std::function<bool()>& done, double timeout = 10);
    // Until done() holds and the program sleeps waiting for input: a key sent now is read by the
    // wait, not thrown away with type-ahead before it.
    bool WaitForKeyWait(const std::function<bool()>& done, double timeout = 10);

  private:
    std::string Tmux(const std::vector<std::string>& args);
    bool Sleeping();

    std::string m_socket, m_socket_path;
    pid_t m_pid = -1;
};

}  // namespace krx::e2e
