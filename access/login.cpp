#include "access/login.hpp"

#include <algorithm>
#include <string>

namespace krx {
namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

std::optional<CallOutcome> Login::LoginDialogue() {
    m_state.ONLINE = kYes;
    m_state.phase = Phase::Online;
    m_trace.ShowProgress("Waiting for Login Prompt");
    const Defaults& defaults = m_state.defaults;
    int attempts = defaults.attempts;
    InputTexts& ANSWER = m_state.ANSWER;

    bool prompt_seen = false;
    for (int i = 1; i <= attempts && !prompt_seen; ++i) {
        m_watcher.CheckKeys();
        m_line.SEND("\r", LineEnd::No);
        m_program.Delay(1);
        m_line.SEND("\r", LineEnd::No);
        m_program.Delay(1);
        std::string target = i == 1 ? "PLEASE SIGN-ON" : "PLEASE RETRY";
        Reading prompt = m_line.READCOM(target, static_cast<float>(defaults.timeout_seconds));
        StripControls(prompt.MODEM);
        prompt_seen = Contains(prompt.MODEM, target);
        if (!prompt_seen) {
            m_line.SEND("\r", LineEnd::No);
            m_program.Delay(1);
            m_line.SEND("\r", LineEnd::No);
            m_program.Delay(3);
        }
    }
    if (!prompt_seen) return CallOutcome(CallOutcome::Kind::BureauSilent);

    // Member number, hyphen, security code, comma, initials, comma, access type, full stop.
    const SecretText& code = m_state.code;
    m_state.code_on_line = true;
    m_trace.log().SetSecret(&code);
    // Built in one buffer of its final size: a growing text would leave copies of the code behind.
    SecretText login;
    login.Reserve(ANSWER[1].size() + code.size() + ANSWER[5].size() + ANSWER[2].size() + 4);
    login.Append(ANSWER[1]).Append("-").Append(code.view()).Append(",");
    login.Append(ANSWER[5]).Append(",").Append(ANSWER[2]).Append(".");
    Mask masked{ANSWER[1].size() + 1, code.size()};

    // Only the bureau's answers to a log-in count: a sign-on prompt that happens to hold the word
    // PROCEED is no acceptance.
    bool accepted = false;
    for (int j = 0; j <= attempts && !accepted; ++j) {
        m_watcher.CheckKeys();
        m_line.SEND(login.view(), LineEnd::Yes, masked);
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
        SecretText::Erase(answer.MODEM);  // it may hold the log-in text echoed back
    }
    m_trace.MaskSecret(m_state.MODEM);  // the bureau's answer, which may hold the log-in text echoed
    login.Clear();
    // The log writes what it holds under the code before the code goes.
    m_trace.log().SetSecret(nullptr);
    m_state.code_on_line = false;
    m_state.code.Clear();
    if (!accepted) return CallOutcome(CallOutcome::Kind::LoginRefused);
    return std::nullopt;
}

}  // namespace krx
