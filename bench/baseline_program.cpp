// The harness alone: a program that answers the start and the keys the start-up figures use with
// the same marks the real screens carry (the version on the intro, "SCREEN n" in the title bar,
// the cursor where the menu and the defaults form wait), drawn with a few bytes and no work.
// What the harness costs is measured on it and taken off the real programs' figures.
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

void Put(const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(1, p, left);
        if (n <= 0) return;
        p += n;
        left -= static_cast<size_t>(n);
    }
}

const char* const kIntro = "\x1b[2J\x1b[5;42H1.11\x1b[23;29HPress any key to begin";
const char* const kMenu = "\x1b[1;72HSCREEN 0\x1b[21;47H";
const char* const kForm = "\x1b[1;72HSCREEN 8\x1b[6;28H";

}  // namespace

int main() {
    termios modes{};
    ::tcgetattr(0, &modes);
    termios raw = modes;
    ::cfmakeraw(&raw);
    ::tcsetattr(0, TCSANOW, &raw);
    Put(kIntro);
    enum class At { Intro, Menu, Form } at = At::Intro;
    char buf[64];
    for (;;) {
        ssize_t n = ::read(0, buf, sizeof buf);
        if (n <= 0) break;
        std::string keys(buf, static_cast<size_t>(n));
        if (keys == "q") break;
        if (at == At::Intro) {
            Put(kMenu);
            at = At::Menu;
        } else if (at == At::Menu && keys == "9") {
            Put(kForm);
            at = At::Form;
        } else if (at == At::Form && keys[0] == '\x1b') {
            Put(kMenu);
            at = At::Menu;
        }
    }
    ::tcsetattr(0, TCSANOW, &modes);
    return 0;
}
