// The bureau's replies: taken in piece by piece up to the end-of-reply mark CTRL-Q, cut into lines,
// control characters shown as their tags, and written to the screen, the printer output or both.
#include "access/access_program.hpp"

namespace krx {
namespace {

// A reply that never ends a line is written out in lines of this many characters rather than
// held back without limit.
constexpr size_t kCarryBound = 2000;

}  // namespace

void AccessProgram::OutputLine(int mode, const std::string& line) {
    if (mode == 1 || mode == 3) con.PrintLine(line);
    if (mode == 2 || mode == 3) PrintLine(line);
}

void AccessProgram::PrintReply(int mode, std::string& text, std::string& carry, bool more) {
    for (char& c : text)
        if (c == kCtrlQ) c = '\r';  // the end-of-reply mark ends the last line
    ShowControls(text);
    std::string line;
    line.swap(carry);
    size_t start = 0;
    for (size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', start)) {
        line.append(text, start, cr - start);
        OutputLine(mode, line);
        line.clear();
        start = cr + 1;
    }
    line.append(text, start, std::string::npos);
    text.clear();
    size_t done = 0;
    for (; line.size() - done > kCarryBound; done += kCarryBound)
        OutputLine(mode, line.substr(done, kCarryBound));
    carry = line.substr(done);
    if (!more && !carry.empty()) {
        OutputLine(mode, carry);
        carry.clear();
    }
}

// A reply goes on while its CTRL-Q has not come and READCOM stopped at its bound, whether or not
// more characters wait at that instant: the line fills the port more slowly than the program
// prints, so an empty buffer after 240 characters says nothing about the end of the reply.
void AccessProgram::ReceiveReply() {
    TIMELIMIT = 6000;
    TARGET = std::string(1, kCtrlQ);
    CARRY.clear();
    for (;;) {
        READCOM();
        bool more = MODEM.find(kCtrlQ) == std::string::npos && (MOREDATA || MODEM.size() > kModemBound);
        PrintReply(static_cast<int>(PRINTMODE), MODEM, CARRY, more);
        if (!more) return;
    }
}

}  // namespace krx
