#include "commons/defaults_file.hpp"

#include "commons/text.hpp"

namespace krx {

void CopyDefaultsToNamed(SharedState& G) {
    G.MEMBER = G.DEFAULT[1];
    G.PHONE = G.DEFAULT[2];
    G.ACCESSTYPE = G.DEFAULT[3];
    G.COMPORT = G.DEFAULT[4];
    G.PRINTER = G.DEFAULT[5];
    G.AUTODIAL = G.DEFAULT[6];
    G.BAUD = G.DEFAULT[7];
    G.TIMEOUT = G.DEFAULT[8];
    G.DIALTYPE = G.DEFAULT[9];
    G.ATTEMPTS = G.DEFAULT[10];
    G.PAUSE = G.DEFAULT[11];
    G.DRIVE = G.DEFAULT[12];
}

bool LoadDefaults(SharedState& G, FileStore& files) {
    auto lines = files.ReadLines("DEFAULT.DAT");
    if (!lines) return false;
    size_t n = std::min<size_t>(lines->size(), 12);
    for (size_t i = 1; i <= n; ++i) {
        G.DEFAULT[i] = (*lines)[i - 1];
        Trim(G.DEFAULT[i]);
    }
    if (lines->size() < 12) return false;
    CopyDefaultsToNamed(G);
    G.DEFAULTSLOADED = kYes;
    return true;
}

}  // namespace krx
