// What a power cut leaves of a ledger line: the line is appended by one write, so what reached the
// file is its first bytes and nothing after them. The next writer closes such a fragment off with
// CR LF, so that its own line starts on a line of its own, and goes on from the last whole line
// before it (ledger.hpp); verify names it as cut short (ledger_verify.hpp).
//
// A fragment is told from a line another hand wrote by its shape: it must read as the start of a
// line the ledger would write, with the number the writer gave it (one more than the line before),
// its time, event and cells in the ledger's form as far as they go, and no line end of its own.
#pragma once
#include <string_view>

namespace krx {

// Whether text (a line without its LF, and without the CR a writer closed it off with) is the start
// of a ledger line numbered `number`, cut short before its end. A line whose CR was written and
// its LF not is one too (text then ends with the line's own CR). number 0 takes any number.
bool IsCutShortLine(std::string_view text, long long number);

// Whether a cut line still shows its event number whole (the comma after it was written).
inline bool CutLineShowsNumber(std::string_view text) { return text.find(',') != std::string_view::npos; }

}  // namespace krx
