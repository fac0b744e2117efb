// The log-in dialogue: wake the bureau's sign-on prompt, send the log-in text, wait for PROCEED.
#include <algorithm>

#include "access/access_program.hpp"

namespace krx {
namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The log-in text holds the security code: it is wiped however the dialogue ends.
struct SecretText {
    std::string text;
    ~SecretText() { Wipe(text); }
};

}  // namespace

void AccessProgram::LoginDialogue() {
    ONLINE = kYes;
    EnterPhase(Phase::Online);
    ShowProgress("Waiting for Login Prompt");
    double attempts = Val(G.ATTEMPTS);

    bool prompt_seen = false;
    for (int i = 1; i <= attempts && !prompt_seen; ++i) {
        CheckKeys();
        SEND("\r", LineEnd::No);
        Delay(1);
        SEND("\r", LineEnd::No);
        Delay(1);
        TIMELIMIT = static_cast<float>(Val(G.TIMEOUT));
        TARGET = i == 1 ? "PLEASE SIGN-ON" : "PLEASE RETRY";
        READCOM();
        StripControls(MODEM);
        prompt_seen = Contains(MODEM, TARGET);
        if (!prompt_seen) {
            SEND("\r", LineEnd::No);
            Delay(1);
            SEND("\r", LineEnd::No);
            Delay(3);
        }
    }
    if (!prompt_seen) {
        ShowMessage("The credit bureau has not responded to the call");
        HangUpToMenu();
    }

    // Member number, hyphen, security code, comma, initials, comma, access type, full stop.
    m_secret = ANSWER[4];
    Wipe(ANSWER[4]);
    SecretText login;
    login.text = ANSWER[1] + "-" + m_secret + "," + ANSWER[5] + "," + ANSWER[2] + ".";
    Mask code{ANSWER[1].size() + 1, m_secret.size()};

    // Only the bureau's answers to a log-in count: a sign-on prompt that happens to hold the word
    // PROCEED is no acceptance.
    bool accepted = false;
    for (int j = 0; j <= attempts && !accepted; ++j) {
        CheckKeys();
        SEND(login.text, LineEnd::Yes, code);
        Delay(1);
        SEND("\x13", LineEnd::No);
        TIMELIMIT = 15;
        TARGET = "PROCEED";
        READCOM();
        StripControls(MODEM);
        accepted = Contains(MODEM, "PROCEED");
        if (!accepted) {
            std::string answer = MODEM.substr(MODEM.size() - std::min<size_t>(MODEM.size(), 60));
            MaskSecret(answer);
            ShowMessage("Login Failed: " + answer);
        }
    }
    Wipe(login.text);
    Wipe(m_secret);
    if (!accepted) {
        ShowMessage("Bureau did not accept log-in information");
        HangUpToMenu();
    }
}

}  // namespace krx
