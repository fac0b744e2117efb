// The work of each access kind. Until the request formats, the replies and terminal mode are in
// place, a call loads nothing, sends nothing and hangs up right after the log-in.
#include "access/access_program.hpp"

namespace krx {

// EXTENSION POINT (request loading): read the request file of the kind unless its table is
// loaded, check that something is to be sent, and on "no data" end with its message (phase
// LoadingRequests).
void AccessProgram::LoadRequests() { EnterPhase(Phase::LoadingRequests); }

// EXTENSION POINT (sending and replies): by G.ACCESS, send the credit inquiries, the DTEC
// requests and the decode requests with SEND, take in each reply with READCOM (target CTRL-Q) and
// print it on the printer output (PrintLine). Failures stay with the online handler in force.
void AccessProgram::DoWork() {
    HangUp();
    OneMoment();
    SwitchTo(ProgramId::KRX0);
}

// EXTENSION POINT (terminal mode): EnterPhase(Phase::TerminalMode), clear POLLKEYS, and alternate
// between the operator's typing and the bureau's replies until F9 or F10.
void AccessProgram::TerminalMode() {
    EnterPhase(Phase::TerminalMode);
    HangUp();
    OneMoment();
    SwitchTo(ProgramId::KRX0);
}

}  // namespace krx
