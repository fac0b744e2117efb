/*
 * Turns the lines of request files into checked records and lists, and back. Both readers pass
 * each line they use through IsSoundLine and hand out data only once the whole file has passed.
 * Client records then go through PutClientTable into the shared table, whose length is kept in
 * CLIENTNEXT; WriteClientFile takes its count from there through PostedClients.
 */
#include "entry/common/request_files.hpp"

#include <algorithm>

namespace krx {
namespace {

const WriteOptions kRequestFileOptions{0600, true};

}  // namespace

// Accepts printable ASCII only, codes 32 to 126, so a tab or an accented letter fails. An empty
// line passes, which lets fields be blank.
bool IsSoundLine(const std::string& line, int width) {
    if (static_cast<int>(line.size()) > width) return false;
    return std::all_of(line.begin(), line.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u >= 32 && u <= 126;
    });
}

ClientFileRead ReadClientFile(FileStore& files, const std::string& name) {
    ClientFileRead result;
    auto lines = files.ReadLines(name);
    if (!lines) return result;
    // A file without lines passes as zero records; a partial last record refuses the whole file.
    if (lines->size() % kClientFields != 0) {
        result.status = RequestFileStatus::Incomplete;
        return result;
    }
    size_t count = lines->size() / kClientFields;
    if (count > static_cast<size_t>(kMaxClients)) {
        result.status = RequestFileStatus::TooMany;
        return result;
    }
    std::vector<ClientRecord> records(count);
    for (size_t r = 0; r < count; ++r) {
        for (int f = 1; f <= kClientFields; ++f) {
            // Lines and records count from 0 but fields from 1, so field 1 of record 1 is line
            // kClientFields.
            const std::string& line = (*lines)[r * kClientFields + static_cast<size_t>(f - 1)];
            if (!IsSoundLine(line, kClientFieldWidths[f])) {
                result.status = RequestFileStatus::Damaged;
                return result;
            }
            records[r][f] = line;
        }
    }
    result.status = RequestFileStatus::Loaded;
    result.records = std::move(records);
    return result;
}

ListFileRead ReadListFile(FileStore& files, const std::string& name, int entry_width) {
    ListFileRead result;
    auto lines = files.ReadLines(name);
    if (!lines) return result;
    // Lines beyond kListEntries are ignored, unlike in the client file.
    if (lines->size() < static_cast<size_t>(kListEntries)) {
        result.status = RequestFileStatus::Incomplete;
        return result;
    }
    ListEntries entries{};
    for (int i = 1; i <= kListEntries; ++i) {
        const std::string& line = (*lines)[static_cast<size_t>(i - 1)];
        if (!IsSoundLine(line, entry_width)) {
            result.status = RequestFileStatus::Damaged;
            return result;
        }
        entries[i] = line;
    }
    result.status = RequestFileStatus::Loaded;
    result.entries = entries;
    return result;
}

void PutClientTable(SharedState& G, const std::vector<ClientRecord>& records) {
    int n = std::min(static_cast<int>(records.size()), kMaxClients);
    // Slots after the last record are blanked so that no earlier request stays in them.
    for (int r = 1; r <= kMaxClients; ++r)
        G.CLIENT[r] = r <= n ? records[static_cast<size_t>(r - 1)] : ClientRecord{};
    // Three records give CLIENTNEXT 4, which PostedClients turns back into 3.
    G.CLIENTNEXT = static_cast<float>(n + 1);
}

int PostedClients(const SharedState& G) {
    // The clamp keeps loops over the table inside it whatever CLIENTNEXT holds.
    return std::clamp(static_cast<int>(G.CLIENTNEXT) - 1, 0, kMaxClients);
}

std::string WriteClientFile(FileStore& files, const std::string& name, const SharedState& G) {
    std::vector<std::string> lines;
    int n = PostedClients(G);
    lines.reserve(static_cast<size_t>(n * kClientFields));
    for (int r = 1; r <= n; ++r)
        for (int f = 1; f <= kClientFields; ++f) lines.push_back(G.CLIENT[r][f]);
    return files.WriteLines(name, lines, kRequestFileOptions);
}

std::string WriteListFile(FileStore& files, const std::string& name, const ListEntries& entries) {
    // Entry 0 is skipped because entries are numbered from 1.
    std::vector<std::string> lines(entries.begin() + 1, entries.end());
    return files.WriteLines(name, lines, kRequestFileOptions);
}

}  // namespace krx
