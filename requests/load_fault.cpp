/*
 * Turns a load fault into one line of text: the kind picks the sentence, and only the fields that
 * belong to that kind are put into it.
 */
#include "requests/load_fault.hpp"

#include "platform/base/bounded_read.hpp"

namespace krx {

std::string DescribeLoadFault(const std::string& name, const LoadFault& fault) {
    std::string line = name + " line " + std::to_string(fault.line);
    std::string field = std::to_string(fault.field);
    switch (fault.kind) {
        case LoadFaultKind::None:
            return name + " loaded";
        case LoadFaultKind::Unreadable:
            return name + " " + UnreadableReason(fault.error, fault.file_kind);
        case LoadFaultKind::Incomplete:
            // A request number above 0 means the file ended inside that request. With 0 the line
            // count is set against the 15 lines of a list file, so an empty one "has only 0 of its
            // 15 lines".
            if (fault.request > 0)
                return name + " ends inside request " + std::to_string(fault.request) + " (at line " +
                       std::to_string(fault.line) + ")";
            return name + " has only " + std::to_string(fault.line) + " of its 15 lines";
        case LoadFaultKind::TooMany:
            return name + " holds more than 200 requests (request 201 begins at line " +
                   std::to_string(fault.line) + ")";
        case LoadFaultKind::TooLong:
            return line + " is too long for field " + field + " (at most " + std::to_string(fault.limit) +
                   " characters)";
        case LoadFaultKind::BadCharacter:
            return line + " has a character outside 32..126 (code " + std::to_string(fault.code) + ")";
        case LoadFaultKind::PictureMismatch:
            return line + " does not fit the picture " + fault.picture + " of field " + field;
    }
    // Reached only by a value that is none of the named kinds, as each case above returns.
    return name;
}

}  // namespace krx
