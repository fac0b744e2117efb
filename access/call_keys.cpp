/*
 * Polls the keyboard once, without waiting, and turns F9 or F10 into a thrown CallEnded that
 * unwinds out of whatever wait called it.
 */
#include "access/call_keys.hpp"

#include <string>

namespace krx {

std::optional<CallOutcome> EndingKey(int function_key) {
    if (function_key == 9) return CallOutcome(CallOutcome::Kind::F9);
    if (function_key == 10) return CallOutcome(CallOutcome::Kind::F10);
    return std::nullopt;
}

void CallKeys::CheckKeys() {
    std::string k = m_program.sys.keys.Inkey();
    if (k.empty()) return;
    // One character is an ordinary key; longer strings go to FNumber.
    if (k.size() == 1) {
        m_program.ShowMessage("A key was pressed; if you wish to exit, press F9 or F10");
        return;
    }
    if (std::optional<CallOutcome> ending = EndingKey(key::FNumber(k))) throw CallEnded(*ending);
    m_program.ShowMessage("Only F9 and F10 are valid here");
}

}  // namespace krx
