#include "access/request_loading.hpp"

#include "access/credit_request.hpp"
#include "requests/request_files.hpp"

namespace krx {
namespace {

bool AnyEntry(const std::array<std::string, 16>& entries) {
    for (int i = 1; i <= kListEntries; ++i)
        if (!entries[i].empty()) return true;
    return false;
}

// The words for a file that is there but did not load; a missing file has none.
std::string FaultText(const std::string& name, const LoadFault& fault) {
    if (fault.kind == LoadFaultKind::None || fault.kind == LoadFaultKind::Unreadable) return "";
    return DescribeLoadFault(name, fault);
}

// Reads DECODE.DAT or SOCSEC.DAT into its table; false when the file gives no request.
bool LoadList(FileStore& files, const std::string& name, int width, std::array<std::string, 16>& table,
              std::string& fault) {
    ListFileRead read = ReadListFile(files, name, width);
    if (read.status != RequestFileStatus::Loaded) {
        fault = FaultText(name, read.fault);
        return false;
    }
    for (int i = 1; i <= kListEntries; ++i) table[i] = read.entries[i];
    return true;
}

}  // namespace

RequestsLoaded LoadRequests(AccessKind kind, SharedState& G, FileStore& files) {
    using enum AccessKind;
    RequestsLoaded nothing;
    if (kind == Credit && !G.CLIENTLOADED) {
        ClientFileRead read = ReadClientFile(files, G.CLIENTFILE);
        if (read.status != RequestFileStatus::Loaded) {
            nothing.fault = FaultText(G.CLIENTFILE, read.fault);
            return nothing;
        }
        PutClientTable(G, read.records);
        G.CLIENTLOADED = kYes;
    }
    if (kind == Decode && !G.DECODELOADED) {
        if (!LoadList(files, G.DECODEFILE, kDecodeEntryWidth, G.DECODE, nothing.fault)) return nothing;
        G.DECODELOADED = kYes;
    }
    if (kind == Socsec && !G.SOCSECLOADED) {
        if (!LoadList(files, G.SOCSECFILE, kSocsecEntryWidth, G.SOCSEC, nothing.fault)) return nothing;
        G.SOCSECLOADED = kYes;
    }

    // Every posted credit inquiry counts, not only the first. "ALL" sends credit inquiries only
    // from a loaded table, so only then do they count for it.
    bool found = false;
    if (kind == Credit || (kind == All && G.CLIENTLOADED)) found = HasCreditRequests(G);
    if (kind == Credit && !found) {
        G.CLIENTLOADED = 0;
        return nothing;
    }
    if (kind == Decode || kind == All) found = AnyEntry(G.DECODE) || found;
    if (kind == Decode && !found) {
        G.DECODELOADED = 0;
        return nothing;
    }
    if (kind == Socsec || kind == All) found = AnyEntry(G.SOCSEC) || found;
    if (kind == Socsec && !found) {
        G.SOCSECLOADED = 0;
        return nothing;
    }
    return {kind != All || found, ""};
}

}  // namespace krx
