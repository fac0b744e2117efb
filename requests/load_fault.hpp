// Why a request file did not load, as a value: the kind of fault and where it is, so that every
// program that reads the file can tell the operator the same words.
#pragma once
#include <string>
#include <string_view>

namespace krx {

enum class LoadFaultKind {
    None,
    Unreadable,       // missing, not a regular file, or could not be opened or read (error)
    Incomplete,       // CLIENT.DAT ends inside a request; a list file has fewer than 15 lines
    TooMany,          // CLIENT.DAT holds more than 200 requests (line: the first of request 201)
    TooLong,          // a line longer than its field (limit)
    BadCharacter,     // a line with a character outside 32..126 (code)
    PictureMismatch,  // a line whose literal positions do not hold its picture's literals (picture)
};

struct LoadFault {
    LoadFaultKind kind = LoadFaultKind::None;
    // The line at fault, from 1; for Incomplete the file's last line (0 for an empty file).
    int line = 0;
    // The field (CLIENT.DAT) or entry (DECODE.DAT, SOCSEC.DAT) that line holds.
    int field = 0;
    // CLIENT.DAT: the request the line belongs to, from 1.
    int request = 0;
    // TooLong: the field's width.
    int limit = 0;
    // BadCharacter: the code of the first character outside 32..126.
    int code = 0;
    // Unreadable: the system's error number, and what the name is when it is not a regular file
    // ("a FIFO").
    int error = 0;
    std::string file_kind;
    // PictureMismatch: the field's picture, as "999-99-9999".
    std::string picture;
};

// What every program says first when a request file does not load.
inline constexpr std::string_view kLoadFailed = "An error was encountered while loading that file";

// The fault in plain words, beginning with the file's name as the programs write it:
// "CLIENT.DAT line 32 is too long for field 5 (at most 11 characters)".
std::string DescribeLoadFault(const std::string& name, const LoadFault& fault);

}  // namespace krx
