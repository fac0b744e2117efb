// The work of each access kind after the log-in, in the order of a call.
#include "access/access_program.hpp"

namespace krx {

void AccessProgram::DoWork() {
    const std::string kind = G.ACCESS;
    if (kind == "KSR") TerminalMode();
    if (kind == "CREDIT" || (kind == "ALL" && G.CLIENTLOADED)) SendCreditInquiries();
    // Without credit inquiries before them, the DTEC requests of "ALL" follow a decode opening.
    if (kind == "ALL" && !G.CLIENTLOADED) DecodeOpening();
    if (kind == "SOCSEC" || kind == "ALL") SendDtecRequests();
    // "ALL" goes on as a decode call; G.ACCESS keeps "DECODE", by which HangUp sends the closing.
    if (kind == "ALL") G.ACCESS = "DECODE";
    if (G.ACCESS == "DECODE") {
        DecodeOpening();
        SendDecodeRequests();
    }
    HangUpToMenu();
}

}  // namespace krx
