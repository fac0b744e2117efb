/*
 * Plays scripted keys strictly from the front of one queue, so a key not yet due holds back those
 * behind it.
 */
#include "platform/terminal/keyboard.hpp"

namespace krx {

ScriptedKeyboard& ScriptedKeyboard::Type(std::string_view text) {
    for (char c : text) m_keys.push_back({m_due, std::string(1, c)});
    return *this;
}

ScriptedKeyboard& ScriptedKeyboard::Press(const std::string& k) {
    m_keys.push_back({m_due, k});
    return *this;
}

bool ScriptedKeyboard::Ready() {
    // kOnPrompt is -1, which the time test alone would take as long due.
    return !m_keys.empty() && m_keys.front().time != kOnPrompt && m_keys.front().time <= m_clock.Now();
}

double ScriptedKeyboard::NextReadyTime() const {
    if (m_keys.empty() || m_keys.front().time == kOnPrompt) return kForever;
    return m_keys.front().time;
}

void ScriptedKeyboard::Awaited() {
    // Stamps the front key alone; the next prompt key needs another wait.
    if (!m_keys.empty() && m_keys.front().time == kOnPrompt) m_keys.front().time = m_clock.Now();
}

std::string ScriptedKeyboard::Inkey() {
    if (!Ready()) return "";
    std::string k = m_keys.front().key;
    m_keys.pop_front();
    // Already popped, so left() no longer counts this key.
    if (on_key) on_key(k);
    return k;
}

}  // namespace krx
