/*
 * Moves the request files between disk and the shared tables. A read takes a bounded text, splits
 * it into lines and puts them through LineFault in file order, stopping at the first fault;
 * records or entries are filled only after the last check has passed, so a caller gets a whole set
 * or a fault, not a part. A write goes from table to lines to WriteLines. CLIENTNEXT ties the
 * client table to its count: PutClientTable sets it and PostedClients turns it back into a number
 * of slots.
 */
#include "requests/request_files.hpp"

#include <algorithm>
#include <optional>

namespace krx {
namespace {

const WriteOptions kRequestFileOptions{0600, FileMode::Always, true};

bool IsLiteral(char picture_character) { return picture_character != '9' && picture_character != 'U'; }

// What is wrong with one line of a request file, if anything: its fault with the line's place set.
LoadFault LineFault(const std::string& text, int width, std::string_view picture) {
    // The tests run from length to characters to picture and the first that fails decides, so an
    // overlong line with a control character in it is told as TooLong.
    LoadFault fault;
    if (static_cast<int>(text.size()) > width) {
        fault.kind = LoadFaultKind::TooLong;
        fault.limit = width;
        return fault;
    }
    for (char c : text) {
        // Where char is signed, byte 233 would read as -23; the cast makes the reported code 233.
        auto u = static_cast<unsigned char>(c);
        if (u < 32 || u > 126) {
            fault.kind = LoadFaultKind::BadCharacter;
            fault.code = u;
            return fault;
        }
    }
    if (!FitsPicture(text, picture)) {
        fault.kind = LoadFaultKind::PictureMismatch;
        fault.picture = std::string(picture);
    }
    return fault;
}

LoadFault Unreadable(const FileText& read) {
    LoadFault fault;
    fault.kind = LoadFaultKind::Unreadable;
    fault.error = read.result.error;
    fault.file_kind = read.kind;
    return fault;
}

}  // namespace

std::string_view ClientFieldPicture(int field) {
    if (field == 5 || field == 10) return kSocialSecurityPicture;
    if (field == 6) return kDatePicture;
    return "";
}

bool IsSoundLine(const std::string& line, int width) {
    return LineFault(line, width, "").kind == LoadFaultKind::None;
}

bool FitsPicture(std::string_view value, std::string_view picture) {
    if (value.empty() || std::none_of(picture.begin(), picture.end(), IsLiteral)) return true;
    if (value.size() > picture.size()) return false;
    // A stored value has lost the blanks of its unfilled first positions: try each number of them.
    for (size_t lead = 0; lead + value.size() <= picture.size(); ++lead) {
        bool fits = true;
        for (size_t p = 0; p < picture.size() && fits; ++p) {
            if (!IsLiteral(picture[p])) continue;
            // Positions the value does not cover count as blanks, so a literal there fails.
            // "-45-6789" against "999-99-9999" fits with lead 3, where its hyphens land on
            // positions 3 and 6; "6789" fits with no lead. What stands in the 9 and U positions is
            // not looked at.
            char c = p >= lead && p - lead < value.size() ? value[p - lead] : ' ';
            fits = c == picture[p];
        }
        if (fits) return true;
    }
    return false;
}

ClientFileRead ReadClientFile(FileStore& files, const std::string& name) {
    ClientFileRead result;
    FileText read = files.ReadText(name, kClientFileBound);
    if (!read.text) {
        result.fault = Unreadable(read);
        return result;
    }
    // The first fault in file order; a line after the last of 200 requests is one.
    std::vector<std::string> lines = SplitLines(*read.text);
    const size_t most_lines = static_cast<size_t>(kMaxClients) * kClientFields;
    for (size_t i = 0; i < lines.size(); ++i) {
        int field = static_cast<int>(i % kClientFields) + 1;
        LoadFault fault;
        if (i == most_lines)
            fault.kind = LoadFaultKind::TooMany;
        else
            fault = LineFault(lines[i], kClientFieldWidths[field], ClientFieldPicture(field));
        if (fault.kind == LoadFaultKind::None) continue;
        fault.line = static_cast<int>(i) + 1;
        fault.field = field;
        fault.request = static_cast<int>(i / kClientFields) + 1;
        result.status =
            fault.kind == LoadFaultKind::TooMany ? RequestFileStatus::TooMany : RequestFileStatus::Damaged;
        result.fault = fault;
        return result;
    }
    if (read.longer) {
        // Not reached: a text longer than the bound holds a 5401st line or a line longer than any
        // field. Should it ever be, the unfinished last line is the one at fault.
        result.status = RequestFileStatus::Damaged;
        result.fault.kind = LoadFaultKind::TooLong;
        result.fault.line = static_cast<int>(lines.size());
        // Adding 26 stands for taking away 1 without wrapping below zero: for 28 lines, (28 + 26)
        // % 27 + 1 gives field 1 and (28 + 26) / 27 gives request 2.
        result.fault.field = static_cast<int>((lines.size() + kClientFields - 1) % kClientFields) + 1;
        result.fault.request = static_cast<int>((lines.size() + kClientFields - 1) / kClientFields);
        result.fault.limit = kClientFieldWidths[result.fault.field];
        return result;
    }
    // Thirty lines leave 3 over, so request 30 / 27 + 1 = 2 is the unfinished one. No lines at all
    // leave nothing over, and the file loads with no records.
    if (lines.size() % kClientFields != 0) {
        result.status = RequestFileStatus::Incomplete;
        result.fault.kind = LoadFaultKind::Incomplete;
        result.fault.line = static_cast<int>(lines.size());
        result.fault.request = static_cast<int>(lines.size() / kClientFields) + 1;
        return result;
    }
    size_t count = lines.size() / kClientFields;
    std::vector<ClientRecord> records(count);
    for (size_t r = 0; r < count; ++r)
        for (int f = 1; f <= kClientFields; ++f)
            records[r][f] = lines[r * kClientFields + static_cast<size_t>(f - 1)];
    result.status = RequestFileStatus::Loaded;
    result.records = std::move(records);
    return result;
}

ListFileRead ReadListFile(FileStore& files, const std::string& name, const ListShape& shape) {
    ListFileRead result;
    FileText read = files.ReadText(name, kListFileBound);
    if (!read.text) {
        result.fault = Unreadable(read);
        return result;
    }
    // Lines after the fifteenth are ignored, so is whatever follows the bound; within it, fifteen
    // sound lines always end (an unfinished one is too long for its entry).
    std::vector<std::string> lines = SplitLines(*read.text);
    // Only the first 15 lines are checked, so a bad sixteenth does not keep the file from loading.
    // The count is tested after this loop: a short file with a bad line is Damaged, not
    // Incomplete.
    size_t used = std::min(lines.size(), static_cast<size_t>(kListEntries));
    for (size_t i = 0; i < used; ++i) {
        LoadFault fault = LineFault(lines[i], shape.width, shape.picture);
        if (fault.kind == LoadFaultKind::None) continue;
        fault.line = static_cast<int>(i) + 1;
        fault.field = fault.line;
        result.status = RequestFileStatus::Damaged;
        result.fault = fault;
        return result;
    }
    if (lines.size() < static_cast<size_t>(kListEntries)) {
        result.status = RequestFileStatus::Incomplete;
        result.fault.kind = LoadFaultKind::Incomplete;
        result.fault.line = static_cast<int>(lines.size());
        return result;
    }
    for (int i = 1; i <= kListEntries; ++i) result.entries[i] = lines[static_cast<size_t>(i - 1)];
    result.status = RequestFileStatus::Loaded;
    return result;
}

ListFileRead ReadListFile(FileStore& files, const std::string& name, int entry_width) {
    return ReadListFile(files, name, entry_width == kSocsecEntryWidth ? kSocsecEntries : kDecodeEntries);
}

void PutClientTable(SharedState& G, const std::vector<ClientRecord>& records) {
    int n = std::min(static_cast<int>(records.size()), kMaxClients);
    // Runs over all the slots, not just n, so requests of an earlier, longer table do not stay
    // behind the new ones.
    for (int r = 1; r <= kMaxClients; ++r)
        G.CLIENT[r] = r <= n ? records[static_cast<size_t>(r - 1)] : ClientRecord{};
    G.CLIENTNEXT = static_cast<float>(n + 1);
}

int PostedClients(const SharedState& G) {
    // A CLIENTNEXT of 4 gives 3 requests, 0 gives 0 and 500 gives 200, so loops over the result
    // stay inside the table.
    return std::clamp(static_cast<int>(G.CLIENTNEXT) - 1, 0, kMaxClients);
}

std::vector<std::string> ClientFileLines(const SharedState& G) {
    std::vector<std::string> lines;
    int n = PostedClients(G);
    lines.reserve(static_cast<size_t>(n * kClientFields));
    for (int r = 1; r <= n; ++r)
        for (int f = 1; f <= kClientFields; ++f) lines.push_back(G.CLIENT[r][f]);
    return lines;
}

std::vector<std::string> ListFileLines(const ListEntries& entries) {
    // Starts at 1 because entry 0 is unused; as a line of its own it would shift the other entries
    // down by one.
    return std::vector<std::string>(entries.begin() + 1, entries.end());
}

FileResult WriteClientFile(FileStore& files, const std::string& name, const SharedState& G) {
    return files.WriteLines(name, ClientFileLines(G), kRequestFileOptions);
}

FileResult WriteListFile(FileStore& files, const std::string& name, const ListEntries& entries) {
    return files.WriteLines(name, ListFileLines(entries), kRequestFileOptions);
}

}  // namespace krx
