// DEFAULT.DAT as the main menu reads it.
#include "commons/defaults_file.hpp"

#include "fuzz/fuzz_machine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    krx::fuzz::Machine m;
    m.files.files["DEFAULT.DAT"] = std::string(reinterpret_cast<const char*>(data), size);
    if (krx::LoadDefaults(m.G, m.files) && m.G.MEMBER != m.G.DEFAULT[1]) __builtin_trap();
    return 0;
}
