// Loading the stored requests of the access kind and the check that something is to be sent.
#include "access/access_program.hpp"
#include "requests/request_files.hpp"

namespace krx {
namespace {

bool AnyEntry(const std::array<std::string, 16>& entries) {
    for (int i = 1; i <= kListEntries; ++i)
        if (!entries[i].empty()) return true;
    return false;
}

// Reads DECODE.DAT or SOCSEC.DAT into its table; false when the file gives no request.
bool LoadList(FileStore& files, const std::string& name, int width, std::array<std::string, 16>& table) {
    ListFileRead read = ReadListFile(files, name, width);
    if (read.status != RequestFileStatus::Loaded) return false;
    for (int i = 1; i <= kListEntries; ++i) table[i] = read.entries[i];
    return true;
}

}  // namespace

void AccessProgram::NoData() {
    ShowMessage("There is No data to Send");
    OneMoment();
    SwitchTo(ProgramId::KRX0);
}

bool AccessProgram::HasCreditRequests() {
    for (int r = 1; r <= PostedClients(G); ++r) {
        BuildCreditRequest(r);
        for (int k = 1; k <= 5; ++k)
            if (!SEGMENT[k].empty()) return true;
    }
    return false;
}

// A file that is missing, ends inside a request or holds a line the entry forms could not have
// produced loads nothing: the table and its flag stay as they were.
void AccessProgram::LoadRequests() {
    EnterPhase(Phase::LoadingRequests);
    const std::string& kind = G.ACCESS;
    if (kind == "CREDIT" && !G.CLIENTLOADED) {
        ClientFileRead read = ReadClientFile(sys.files, G.CLIENTFILE);
        if (read.status != RequestFileStatus::Loaded) NoData();
        PutClientTable(G, read.records);
        G.CLIENTLOADED = kYes;
    }
    if (kind == "DECODE" && !G.DECODELOADED) {
        if (!LoadList(sys.files, G.DECODEFILE, kDecodeEntryWidth, G.DECODE)) NoData();
        G.DECODELOADED = kYes;
    }
    if (kind == "SOCSEC" && !G.SOCSECLOADED) {
        if (!LoadList(sys.files, G.SOCSECFILE, kSocsecEntryWidth, G.SOCSEC)) NoData();
        G.SOCSECLOADED = kYes;
    }

    // Every posted credit inquiry counts, not only the first. "ALL" sends credit inquiries only
    // from a loaded table, so only then do they count for it.
    bool found = false;
    if (kind == "CREDIT" || (kind == "ALL" && G.CLIENTLOADED)) found = HasCreditRequests();
    if (kind == "CREDIT" && !found) {
        G.CLIENTLOADED = 0;
        NoData();
    }
    if (kind == "DECODE" || kind == "ALL") found = AnyEntry(G.DECODE) || found;
    if (kind == "DECODE" && !found) {
        G.DECODELOADED = 0;
        NoData();
    }
    if (kind == "SOCSEC" || kind == "ALL") found = AnyEntry(G.SOCSEC) || found;
    if (kind == "SOCSEC" && !found) {
        G.SOCSECLOADED = 0;
        NoData();
    }
    if (kind == "ALL" && !found) NoData();
}

}  // namespace krx
