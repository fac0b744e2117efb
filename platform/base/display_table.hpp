// The character display table: the text shown for each 7-bit code in the trace and in replies.
// Printable characters stand for themselves, control characters become tags such as {CTRL Q} or
// {esc}, backspace, line feed, code 0 and code 127 vanish, and the carriage return stays itself
// (READCOM shows it as {C/R} while it builds its closing trace line). The access program shows the
// line with it; the main menu prints the trace with it.
#pragma once
#include <array>
#include <string>

namespace krx {

using CtrlNames = std::array<std::string, 128>;

CtrlNames BuildCtrlNames();

// Keeps only the characters with codes 32 to 126, in order.
void StripControls(std::string& text);

// Replaces each character by its entry in the table (codes above 127 by that of their 7-bit code).
void ShowControls(std::string& text, const CtrlNames& names);

// The table with the carriage return as {C/R}: how the printed trace, the session log and the
// inquiry ledger show a text, with no control character of it left.
const CtrlNames& TraceLineNames();

// A trace line as the printer gets it: through the table, with the carriage return as {C/R}, so that
// no control character of the line reaches the printer (CTRL-S deselects many of them).
std::string PrintedTraceLine(const std::string& entry);

}  // namespace krx
