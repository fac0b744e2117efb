// The DTEC requests (one social security number a line) and the subscriber decode requests (one
// code a line, inside the decode opening and the closing that HangUp sends).
#include "access/access_program.hpp"
#include "requests/request_files.hpp"

namespace krx {

void AccessProgram::SendListRequest(const std::string& progress, const std::string& line) {
    ShowProgress(progress);
    SEND(line + kCtrlS);
    PrintLine(line);
    Delay(3);
    ShowProgress("Receiving");
    ReceiveReply();
}

void AccessProgram::SendDtecRequests() {
    con.Locate(4, 1);  // where printed output to the screen starts
    for (int i = 1; i <= kListEntries; ++i) {
        std::string number = G.SOCSEC[static_cast<size_t>(i)];
        StripControls(number);  // a control character would end the request early on the line
        if (!number.empty()) SendListRequest("Transmitting DTEC" + NumberText(i), "DTEC-" + number + ".");
    }
}

void AccessProgram::DecodeOpening() {
    SEND(std::string("ARDT.") + kCtrlS);
    TARGET = "PROCEED";
    TIMELIMIT = static_cast<float>(Val(G.TIMEOUT));
    READCOM();
    StripControls(MODEM);
    if (!MODEM.ends_with("PROCEED")) {
        ShowMessage("ARDT Request Failed");
        HangUpToMenu();
    }
    TARGET = "";
    TIMELIMIT = 3;
    READCOM();  // what follows the bureau's PROCEED, discarded
}

void AccessProgram::SendDecodeRequests() {
    con.Locate(4, 1);
    for (int i = 1; i <= kListEntries; ++i) {
        std::string code = G.DECODE[static_cast<size_t>(i)];
        StripControls(code);
        if (!code.empty()) SendListRequest("Transmitting decode" + NumberText(i), "ARDT-" + code + ".");
    }
}

}  // namespace krx
