// DEFAULT.DAT as the main menu reads it, with its check: whatever the file holds, a value that loads
// is one the defaults editor would take (printable, within its field's width).
#include "commons/defaults_file.hpp"

#include "fuzz/fuzz_machine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    krx::fuzz::Machine m;
    m.files.files["DEFAULT.DAT"] = std::string(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    if (krx::LoadDefaults(m.G, m.files, &problems) && m.G.MEMBER != m.G.DEFAULT[1]) __builtin_trap();
    for (size_t k = 1; k <= 12; ++k) {
        const std::string& v = m.G.DEFAULT[k];
        if (v.size() > krx::kDefaultsLines[k].width) __builtin_trap();
        for (char c : v)
            if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) __builtin_trap();
    }
    return 0;
}
