// A program in a pseudo-terminal of 25 x 80 whose output is read raw, as fast as it comes, with
// no emulator behind it: a fast program is not held back by the reader. What it shows is found in
// the text of its output with the escape sequences taken out (a screen drawn piecewise by cursor
// moves still shows each run of text whole).
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace krx::bench {

class RawTerminal {
  public:
    // Starts argv[0] (a path or a name on the PATH) in the folder, with TERM=xterm-256color and
    // LANG=C.UTF-8; the terminal starts in raw mode, as a serial terminal program sets it.
    RawTerminal(const std::vector<std::string>& argv, const std::string& folder,
                const std::vector<std::pair<std::string, std::string>>& env = {});
    ~RawTerminal();
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

    pid_t pid() const { return m_pid; }
    // Everything the program has written to the terminal, in bytes.
    size_t bytes() const { return m_bytes; }

    // Until the text appears in the output after the last Mark(), or the time-out; false on time-out.
    bool WaitForText(std::string_view text, double timeout);
    // Forgets the text seen so far: the next WaitForText looks only at what comes after.
    void Mark();
    // Until nothing has come for `quiet` seconds (at most `timeout`).
    void WaitForQuiet(double quiet, double timeout = 5);
    // Bytes to the program's terminal input (keys as an xterm sends them).
    void Type(std::string_view bytes);
    // The last few hundred characters of text shown, for messages.
    std::string Tail() const;

  private:
    // Reads what is there, waiting at most timeout_ms for something; false when nothing came.
    bool ReadSome(int timeout_ms);
    void TakeText(const char* bytes, size_t n);

    pid_t m_pid = -1;
    int m_master = -1;
    size_t m_bytes = 0;
    std::string m_text;  // the text since Mark(), its start dropped as it grows
    enum class Escape { None, Start, Csi, Osc, OscEsc, Charset } m_escape = Escape::None;
    std::vector<char> m_buffer;
};

}  // namespace krx::bench
