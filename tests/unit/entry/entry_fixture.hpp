// A system ready to run an entry program: started (the menu skips its intro), request paths set, a
// one-second message pause, frames recorded; helpers to key a form and to build request files.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "drive/headless.hpp"
#include "forms/form_tables.hpp"
#include "requests/request_files.hpp"

namespace krx::test {

inline const std::string kEsc = "\x1b";

struct EntrySystem {
    Headless h;
    explicit EntrySystem(const std::string& mode = "CREDIT") {
        h.G.MODE = mode;
        h.G.STARTED = kYes;
        h.G.PAUSE = "1";
        h.G.CLIENTFILE = "CLIENT.DAT";
        h.G.DECODEFILE = "DECODE.DAT";
        h.G.SOCSECFILE = "SOCSEC.DAT";
        h.G.DEFAULTFILE = "DEFAULT.DAT";
        h.record_frames = true;
    }
    void Type(const std::string& text) { h.keys.Type(text); }
    // Each element an extended key (key::F(7)) or ordinary keys to type ("SMITH\r").
    void Send(const std::vector<std::string>& keys) {
        for (const auto& k : keys) {
            if (!k.empty() && k[0] == '\0')
                h.keys.Press(k);
            else
                h.keys.Type(k);
        }
    }
    std::string File(const std::string& name) const { return h.ReadFile(name).value_or("<missing>"); }
};

// The keys that fill the given fields of a form from field 1 on: each text typed into its field,
// Enter where the text leaves positions free (a full field moves on by itself). Stops after the
// last field given.
inline std::string FormKeys(const ProgramForm& form, const std::map<int, std::string>& fields) {
    std::string keys;
    int last = fields.empty() ? 0 : fields.rbegin()->first;
    for (int k = 1; k <= last; ++k) {
        auto it = fields.find(k);
        std::string text = it == fields.end() ? "" : it->second;
        const FieldDef& f = form.form.field(k);
        int places = 0;
        for (int p = 1; p <= f.Length; ++p) places += IsLiteralAt(f, p) ? 0 : 1;
        keys += text;
        if (static_cast<int>(text.size()) < places) keys += "\r";
    }
    return keys;
}

// A consumer that passes every check.
inline std::map<int, std::string> Consumer(const std::string& last = "SMITH") {
    return {{1, last}, {2, "JOHN"}, {5, "123456789"}, {16, "SPRINGFIELD"}, {17, "IL"}, {18, "62701"}};
}

// File contents: the lines, each ended by CR LF.
inline std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

// The 27 lines of a request with the given fields filled.
inline std::vector<std::string> RequestLines(const std::map<int, std::string>& fields) {
    std::vector<std::string> lines(kClientFields);
    for (const auto& [k, v] : fields) lines[static_cast<size_t>(k - 1)] = v;
    return lines;
}

// CLIENT.DAT with n requests, request i having last name "NAME" + i.
inline std::string ClientFile(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) {
        auto r = RequestLines({{1, "NAME" + std::to_string(i)}, {2, "JOHN"}, {16, "CITY"}, {17, "NY"}});
        lines.insert(lines.end(), r.begin(), r.end());
    }
    return Lines(lines);
}

}  // namespace krx::test
