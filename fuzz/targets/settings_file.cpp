// krx.conf in a folder of its own, then every path the settings can lead a request file name to;
// whatever the file says, the numbers stay in their range.
#include "fuzz/fuzz_machine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    krx::Settings s;
    s.LoadText(std::string(reinterpret_cast<const char*>(data), size), "krx.conf", "office");
    if (s.escdelay < 0 || s.escdelay > 10000) __builtin_trap();
    krx::FileStore files(s);
    for (const char* name : {"A:CLIENT.DAT", "B:DECODE.DAT", "E:SOCSEC.DAT", "CLIENT.DAT"})
        if (files.Resolve(name).empty()) __builtin_trap();
    return 0;
}
