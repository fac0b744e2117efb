// CLIENT.DAT, DECODE.DAT and SOCSEC.DAT as the entry and access programs read them: whatever the
// file holds, a loaded table only ever holds texts the entry forms could have produced, a file
// that does not load says where and why, and its copy kept aside holds its bytes exactly.
#include "requests/request_files.hpp"

#include "fuzz/fuzz_machine.hpp"
#include "requests/kept_aside.hpp"

namespace {

void ExpectSound(const std::string& text, int width, std::string_view picture) {
    if (!krx::IsSoundLine(text, width) || !krx::FitsPicture(text, picture)) __builtin_trap();
}

void ExpectFaultNamed(krx::RequestFileStatus status, const krx::LoadFault& fault) {
    bool loaded = status == krx::RequestFileStatus::Loaded;
    if (loaded != (fault.kind == krx::LoadFaultKind::None)) __builtin_trap();
    bool at_a_line = fault.kind == krx::LoadFaultKind::TooLong ||
                     fault.kind == krx::LoadFaultKind::BadCharacter ||
                     fault.kind == krx::LoadFaultKind::PictureMismatch;
    if (at_a_line && (fault.line < 1 || fault.field < 1)) __builtin_trap();
    if (krx::DescribeLoadFault("CLIENT.DAT", fault).rfind("CLIENT.DAT ", 0) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    krx::fuzz::Machine m;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    m.files.files["CLIENT.DAT"] = bytes;
    m.files.files["DECODE.DAT"] = bytes;
    auto client = krx::ReadClientFile(m.files, "CLIENT.DAT");
    ExpectFaultNamed(client.status, client.fault);
    if (client.status == krx::RequestFileStatus::Loaded) {
        if (client.records.size() > krx::kMaxClients) __builtin_trap();
        for (auto& r : client.records)
            for (int f = 1; f <= krx::kClientFields; ++f)
                ExpectSound(r[static_cast<size_t>(f)], krx::kClientFieldWidths[f],
                            krx::ClientFieldPicture(f));
        krx::PutClientTable(m.G, client.records);
        if (static_cast<size_t>(m.G.CLIENTNEXT) != client.records.size() + 1) __builtin_trap();
    } else {
        krx::KeptAside kept = krx::KeepAside(m.files, "CLIENT.DAT");
        if (!kept.result.ok() || m.files.files[kept.name] != bytes) __builtin_trap();
    }
    for (const krx::ListShape& shape : {krx::kDecodeEntries, krx::kSocsecEntries}) {
        auto list = krx::ReadListFile(m.files, "DECODE.DAT", shape);
        ExpectFaultNamed(list.status, list.fault);
        if (list.status == krx::RequestFileStatus::Loaded)
            for (int i = 1; i <= krx::kListEntries; ++i)
                ExpectSound(list.entries[static_cast<size_t>(i)], shape.width, shape.picture);
    }
    return 0;
}
