// The question before a call that would send again what the bureau answered lately: the requests
// the inquiry ledger shows with a complete reply within RESEND_DAYS are listed with the time of
// that reply, and the operator answers "Send them again (Y/N)". Each pull is billed and shows as a
// new inquiry on the consumer's own credit file, so the question comes before the port opens.
#pragma once
#include <string>
#include <vector>

#include "commons/program.hpp"

namespace krx {

struct AnsweredBefore {
    std::string subject;  // as the ledger holds it (masked)
    std::string time;     // the reply's, as the ledger writes times
};

// "DOE JOHN XXX-XX-6789 on 2026-12-24 10:02": a spreadsheet's ' in front of the subject left out.
std::string AnsweredLine(const AnsweredBefore& answered);

// Shows the question on rows 4 to 22 of the screen and returns true for Y (send them all), false
// for N (leave them out). F10 goes to the main menu and F9 ends the system, as everywhere in the
// call; other keys are not taken.
bool AskSendAgain(Program& program, size_t requests, const std::vector<AnsweredBefore>& answered);

}  // namespace krx
