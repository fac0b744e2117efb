// HELP.DAT through the help viewer, paging with every key an operator might press.
#include "fuzz/fuzz_machine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    krx::fuzz::Machine m;
    m.files.files["HELP.DAT"] = std::string(reinterpret_cast<const char*>(data), size);
    for (int i = 0; i < 200; ++i) m.keys.Press(i % 7 == 6 ? krx::key::F(1) : " ");
    m.Run([](krx::Program& p) { p.ShowHelp(); });
    return 0;
}
