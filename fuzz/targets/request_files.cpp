// CLIENT.DAT, DECODE.DAT and SOCSEC.DAT as the entry and access programs read them: whatever the
// file holds, a loaded table only ever holds texts the entry forms could have produced.
#include "requests/request_files.hpp"

#include "fuzz/fuzz_machine.hpp"

namespace {

void ExpectSound(const std::string& text, int width) {
    if (!krx::IsSoundLine(text, width)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    krx::fuzz::Machine m;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    m.files.files["CLIENT.DAT"] = bytes;
    m.files.files["DECODE.DAT"] = bytes;
    auto client = krx::ReadClientFile(m.files, "CLIENT.DAT");
    if (client.status == krx::RequestFileStatus::Loaded) {
        if (client.records.size() > krx::kMaxClients) __builtin_trap();
        for (auto& r : client.records)
            for (int f = 1; f <= krx::kClientFields; ++f)
                ExpectSound(r[static_cast<size_t>(f)], krx::kClientFieldWidths[f]);
        krx::PutClientTable(m.G, client.records);
        if (static_cast<size_t>(m.G.CLIENTNEXT) != client.records.size() + 1) __builtin_trap();
    }
    for (int width : {krx::kDecodeEntryWidth, krx::kSocsecEntryWidth}) {
        auto list = krx::ReadListFile(m.files, "DECODE.DAT", width);
        if (list.status == krx::RequestFileStatus::Loaded)
            for (int i = 1; i <= krx::kListEntries; ++i)
                ExpectSound(list.entries[static_cast<size_t>(i)], width);
    }
    return 0;
}
