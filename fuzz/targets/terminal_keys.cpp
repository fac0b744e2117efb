// Bytes from the terminal through the key decoder. Whatever the bytes, every key is one character or
// an extended key, and the keys are the same however the bytes were split into reads (the first
// byte seeds the split points), with or without a terminal entry's own sequences.
#include <algorithm>
#include <cstdint>

#include "platform/terminal/key_decoder.hpp"
#include "platform/terminal/keyboard.hpp"

namespace {

std::vector<std::string> Decode(krx::KeyDecoder d, std::string_view bytes, uint32_t split_seed) {
    std::vector<std::string> keys;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t len = split_seed == 0 ? bytes.size() : 1 + split_seed % 7;
        split_seed = split_seed * 1103515245u + 12345u;
        if (split_seed == 0) split_seed = 1;
        len = std::min(len, bytes.size() - at);
        d.Feed(bytes.substr(at, len), keys);
        at += len;
    }
    d.Expire(keys);
    if (d.Holding()) __builtin_trap();
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    krx::KeyDecoder plain, own;
    own.Add("\x1b[M", krx::key::F(1));
    own.Add("\x7f", krx::key::kDelete);
    for (const krx::KeyDecoder& d : {plain, own}) {
        auto whole = Decode(d, bytes, 0);
        for (const auto& k : whole)
            if (!(k.size() == 1 || krx::key::IsExtended(k))) __builtin_trap();
        if (Decode(d, bytes, data[0] | 1u) != whole) __builtin_trap();
    }
    return 0;
}
