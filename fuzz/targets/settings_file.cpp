// krx.conf, then every path the settings can lead a request file name to.
#include "fuzz/fuzz_machine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    krx::Settings s;
    s.LoadText(std::string(reinterpret_cast<const char*>(data), size));
    krx::FileStore files(s);
    for (const char* name : {"A:CLIENT.DAT", "B:DECODE.DAT", "E:SOCSEC.DAT", "CLIENT.DAT"})
        if (files.Resolve(name).empty()) __builtin_trap();
    return 0;
}
