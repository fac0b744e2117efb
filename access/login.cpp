#include "access/login.hpp"

#include <algorithm>
#include <string>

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

void Login::LoginDialogue() {
    m_state.ONLINE = kYes;
    m_state.phase = Phase::Online;
    m_trace.ShowProgress("Waiting for Login Prompt");
    double attempts = Val(m_program.G.ATTEMPTS);
    InputTexts& ANSWER = m_state.ANSWER;

    bool prompt_seen = false;
    for (int i = 1; i <= attempts && !prompt_seen; ++i) {
        m_end.CheckKeys();
        m_line.SEND("\r", LineEnd::No);
        m_program.Delay(1);
        m_line.SEND("\r", LineEnd::No);
        m_program.Delay(1);
        std::string target = i == 1 ? "PLEASE SIGN-ON" : "PLEASE RETRY";
        Reading prompt = m_line.READCOM(target, static_cast<float>(Val(m_program.G.TIMEOUT)));
        StripControls(prompt.MODEM);
        prompt_seen = Contains(prompt.MODEM, target);
        if (!prompt_seen) {
            m_line.SEND("\r", LineEnd::No);
            m_program.Delay(1);
            m_line.SEND("\r", LineEnd::No);
            m_program.Delay(3);
        }
    }
    if (!prompt_seen) {
        m_program.ShowMessage("The credit bureau has not responded to the call");
        m_end.HangUpToMenu();
    }

    // Member number, hyphen, security code, comma, initials, comma, access type, full stop.
    std::string& secret = m_state.secret;
    secret = ANSWER[4];
    Wipe(ANSWER[4]);
    m_trace.log().SetSecret(secret);
    // Built in one buffer of its final size: a growing text would leave copies of the code behind.
    SecretText login;
    login.text.reserve(ANSWER[1].size() + secret.size() + ANSWER[5].size() + ANSWER[2].size() + 4);
    login.text.append(ANSWER[1]).append("-").append(secret).append(",");
    login.text.append(ANSWER[5]).append(",").append(ANSWER[2]).append(".");
    Mask code{ANSWER[1].size() + 1, secret.size()};

    // Only the bureau's answers to a log-in count: a sign-on prompt that happens to hold the word
    // PROCEED is no acceptance.
    bool accepted = false;
    for (int j = 0; j <= attempts && !accepted; ++j) {
        m_end.CheckKeys();
        m_line.SEND(login.text, LineEnd::Yes, code);
        m_program.Delay(1);
        m_line.SEND(std::string(1, kCtrlS), LineEnd::No);
        Reading answer = m_line.READCOM("PROCEED", 15);
        StripControls(answer.MODEM);
        accepted = Contains(answer.MODEM, "PROCEED");
        if (!accepted) {
            // A line that echoes the log-in text shows it masked.
            m_trace.MaskSecret(answer.MODEM);
            std::string tail =
                answer.MODEM.substr(answer.MODEM.size() - std::min<size_t>(answer.MODEM.size(), 60));
            m_program.ShowMessage("Login Failed: " + tail);
        }
        Wipe(answer.MODEM);
    }
    m_trace.MaskSecret(m_state.MODEM);  // the bureau's answer, which may hold the log-in text echoed
    Wipe(login.text);
    Wipe(secret);
    m_trace.log().SetSecret("");
    if (!accepted) {
        m_program.ShowMessage("Bureau did not accept log-in information");
        m_end.HangUpToMenu();
    }
}

}  // namespace krx
