// The three request files, read whole and written whole; the entry programs write them, and they
// and the access program read them.
//
// CLIENT.DAT holds the posted credit inquiries in table order, 27 lines per request (line k is field
// k), at most 200 requests, with no header, count or end marker; a file without requests is empty.
// DECODE.DAT and SOCSEC.DAT hold one request of 15 entries, line k being entry k; lines after the
// fifteenth are ignored. Lines end with CR LF; an empty field is an empty line; as in every DOS text
// file, a CTRL-Z ends the text.
//
// Every line taken into a table must be one the entry forms could have produced: no longer than its
// field, made of printable characters (codes 32 to 126) only, and with the literals of its picture
// in place (the hyphens of a social security number, the slashes of a date). A file with any other
// line is not loaded, so a stray control character, an overlong text or a number in another layout
// never reaches the form, the printer or the bureau line; the reading says which line is at fault
// and why (load_fault.hpp).
//
// No field is wider than 25 characters, so a file is never read beyond the bytes its most lines
// would take at that width with CR LF: whatever lies beyond cannot make the file load, and the
// part read already holds its first fault (a line too long for its field, or the first line of a
// 201st request). A file of any size is thus read in a fixed amount of memory.
//
// Each write replaces the file atomically, readable by the owner only (the files hold consumers'
// social security numbers and dates of birth), and keeps the file it replaces as NAME.BAK. A file
// that would not change is not written again, so its .BAK keeps the version before it.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "commons/shared_state.hpp"
#include "platform/files/files.hpp"
#include "requests/load_fault.hpp"

namespace krx {

// One credit inquiry: fields 1..27 in entries 1..27 (entry 0 unused), as in a slot of G.CLIENT.
using ClientRecord = std::array<std::string, kClientFields + 1>;
// One decode or social security request: entries 1..15 (entry 0 unused), as G.DECODE and G.SOCSEC.
inline constexpr int kListEntries = 15;
using ListEntries = std::array<std::string, kListEntries + 1>;

// Widths of the 27 credit inquiry fields (entry 0 unused).
inline constexpr std::array<int, kClientFields + 1> kClientFieldWidths = {
    0, 25, 15, 15, 2, 11, 8, 2, 15, 15, 11, 17, 18, 10, 21, 5, 20, 2, 5, 1, 10, 21, 5, 20, 2, 5, 1, 1};
inline constexpr std::string_view kSocialSecurityPicture = "999-99-9999";
inline constexpr std::string_view kDatePicture = "99/99/99";
// The pictures of the credit inquiry fields that hold literals ("" for the others).
std::string_view ClientFieldPicture(int field);

// The entries of a list file: their width and the picture whose literals they hold.
struct ListShape {
    int width = 0;
    std::string_view picture;
};
inline constexpr int kDecodeEntryWidth = 15;
inline constexpr int kSocsecEntryWidth = 11;
inline constexpr ListShape kDecodeEntries{kDecodeEntryWidth, ""};
inline constexpr ListShape kSocsecEntries{kSocsecEntryWidth, kSocialSecurityPicture};

// The most of CLIENT.DAT and of a list file that is ever read: their most lines, each as long as
// the widest field and CR LF.
inline constexpr int kWidestField = 25;
inline constexpr size_t kClientFileBound =
    static_cast<size_t>(kMaxClients) * kClientFields * (kWidestField + 2);
inline constexpr size_t kListFileBound = static_cast<size_t>(kListEntries) * (kWidestField + 2);

enum class RequestFileStatus {
    Loaded,
    Unreadable,  // missing, or could not be opened or read
    Incomplete,  // CLIENT.DAT ends inside a request; a list file has fewer than 15 lines
    TooMany,     // CLIENT.DAT holds more than 200 requests (it has a line 5401)
    Damaged,     // a line longer than its field, with a character outside 32..126, or off its picture
};

struct ClientFileRead {
    RequestFileStatus status = RequestFileStatus::Unreadable;
    // The requests in file order; empty unless status is Loaded.
    std::vector<ClientRecord> records;
    // Why the file did not load.
    LoadFault fault;
};

struct ListFileRead {
    RequestFileStatus status = RequestFileStatus::Unreadable;
    // The 15 entries; all empty unless status is Loaded.
    ListEntries entries{};
    LoadFault fault;
};

// A line of at most width characters, each a printable character (32..126).
bool IsSoundLine(const std::string& line, int width);
// The value, with the leading blanks that trimming took away put back, has the picture's literals
// in their places. Empty values and pictures without literals always fit.
bool FitsPicture(std::string_view value, std::string_view picture);

ClientFileRead ReadClientFile(FileStore& files, const std::string& name);
ListFileRead ReadListFile(FileStore& files, const std::string& name, const ListShape& shape);
// DECODE.DAT (entry width 15) or SOCSEC.DAT (entry width 11), named by the width of its entries.
ListFileRead ReadListFile(FileStore& files, const std::string& name, int entry_width);

// Makes the table hold exactly these requests: slots 1..n, the slots above emptied, G.CLIENTNEXT n + 1.
// At most kMaxClients records are taken.
void PutClientTable(SharedState& G, const std::vector<ClientRecord>& records);

// Writes slots 1..G.CLIENTNEXT - 1 of the table. On a failure the file and its .BAK are as they were.
FileResult WriteClientFile(FileStore& files, const std::string& name, const SharedState& G);
// Writes the 15 entries, empty ones included.
FileResult WriteListFile(FileStore& files, const std::string& name, const ListEntries& entries);
// The lines those two write.
std::vector<std::string> ClientFileLines(const SharedState& G);
std::vector<std::string> ListFileLines(const ListEntries& entries);

// The number of posted requests in the table, 0..200 whatever G.CLIENTNEXT holds.
int PostedClients(const SharedState& G);

}  // namespace krx
