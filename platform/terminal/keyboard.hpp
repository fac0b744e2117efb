// Keys as the programs see them: one character for an ordinary key, a zero character followed by
// the scan code for an extended key (F1-F10 59-68, Home 71, Up 72, Left 75, Right 77, End 79,
// Down 80, Insert 82, Delete 83). Backspace arrives as 8, Enter as 13, Esc as 27. The key:: helpers
// below are the one vocabulary the programs use to name and classify keys.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/clock.hpp"

namespace krx {

namespace key {
inline std::string Ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }
inline std::string F(int n) { return Ext(58 + n); }
inline const std::string kHome = Ext(71), kUp = Ext(72), kPgUp = Ext(73), kLeft = Ext(75), kRight = Ext(77),
                         kEnd = Ext(79), kDown = Ext(80), kPgDn = Ext(81), kInsert = Ext(82),
                         kDelete = Ext(83);
inline const std::string kEsc = "\x1b", kEnter = "\r", kBackspace = "\b";
// A key the PC keyboard has no code for (an escape sequence the terminal decoder does not know):
// an extended key that no program acts on.
inline const std::string kUnknown = Ext(0);

// Alt and a letter or a digit, as the PC codes them (Alt+Q 16 ... Alt+M 50, Alt+1 120 ... Alt+0 129);
// Alt and any other character has no code: kUnknown.
inline std::string Alt(char c) {
    static constexpr std::string_view kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM", "1234567890"};
    static constexpr int kFirst[] = {16, 30, 44, 120};
    char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    for (size_t row = 0; row < 4; ++row)
        if (size_t at = kRows[row].find(upper); at != std::string_view::npos && upper != '\0')
            return Ext(kFirst[row] + static_cast<int>(at));
    return kUnknown;
}
inline bool IsExtended(std::string_view k) { return k.size() == 2 && k[0] == '\0'; }
// The scan code of an extended key, 0 for an ordinary key.
inline int ScanCode(std::string_view k) { return IsExtended(k) ? static_cast<unsigned char>(k[1]) : 0; }
// The character code of an ordinary key (0-255), -1 for an extended key or none.
inline int CharCode(std::string_view k) { return k.size() == 1 ? static_cast<unsigned char>(k[0]) : -1; }
// Alt and a letter or a digit (Alt()).
inline bool IsAlt(std::string_view k) {
    int scan = ScanCode(k);
    return (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) || (scan >= 44 && scan <= 50) ||
           (scan >= 120 && scan <= 129);
}
// Function key number of an extended key (F1 = 1 ... F10 = 10), 0 for anything else.
inline int FNumber(std::string_view k) {
    int scan = ScanCode(k);
    return scan >= 59 && scan <= 68 ? scan - 58 : 0;
}
}  // namespace key

class Keyboard : public EventSource {
  public:
    // The next key, or "" when none is waiting. Never waits.
    virtual std::string Inkey() = 0;
    // Discards every key waiting in the buffer.
    void Flush() {
        while (!Inkey().empty()) {
        }
    }
};

// Keys typed by a test. By default each key is typed when the program next sleeps waiting for a
// key, as an operator types after seeing the prompt, so discarding type-ahead does not eat it. Keys
// given a virtual time with At() are typed at that time, whatever the program is doing then.
class ScriptedKeyboard final : public Keyboard {
  public:
    explicit ScriptedKeyboard(Clock& clock) : m_clock(clock) {}
    // Every character of text is one ordinary key; use the key:: helpers for extended keys.
    ScriptedKeyboard& Type(std::string_view text);
    ScriptedKeyboard& Press(const std::string& k);
    // Keys added from now on are due at this virtual time.
    ScriptedKeyboard& At(double time) {
        m_due = time;
        return *this;
    }
    // Keys added from now on are typed when the program waits for a key (the default).
    ScriptedKeyboard& OnPrompt() {
        m_due = kOnPrompt;
        return *this;
    }
    std::string Inkey() override;
    bool Ready() override;
    double NextReadyTime() const override;
    void Awaited() override;
    size_t left() const { return m_keys.size(); }
    // Called with each key as the program reads it (lets tests see the screen at each prompt).
    std::function<void(const std::string&)> on_key;

  private:
    struct Due {
        double time;
        std::string key;
    };
    static constexpr double kOnPrompt = -1;
    Clock& m_clock;
    std::deque<Due> m_keys;
    double m_due = kOnPrompt;
};

}  // namespace krx
