// A stored screen file parsed and painted.
#include "fuzz/fuzz_machine.hpp"

// Feeds the raw bytes to the parser and traps if the result exceeds kRows rows or kCols characters
// in a row.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto screen = krx::ParseScreenFile(std::string(reinterpret_cast<const char*>(data), size));
    if (screen.rows.size() > krx::kRows) __builtin_trap();
    for (auto& row : screen.rows)
        if (row.size() > krx::kCols) __builtin_trap();
    return 0;
}
