// Loading the stored requests of the access kind into their tables, and the check that something is
// to be sent.
#pragma once
#include <string>

#include "access/access_kind.hpp"
#include "commons/shared_state.hpp"
#include "platform/files/files.hpp"

namespace krx {

struct RequestsLoaded {
    // Something of the access kind is to be sent.
    bool to_send = false;
    // A request file that is there but would not load, in the words the entry programs use
    // ("CLIENT.DAT line 70 has a character outside 32..126 (code 9)"); empty otherwise.
    std::string fault;
};

// Reads the request file of a single kind unless its table is loaded, and checks that something is
// to be sent. A file that is missing, ends inside a request or holds a line the entry forms could
// not have produced loads nothing: the table stays as it was, and the flag of a kind that has
// nothing to send is cleared. Only a missing or unreadable file leaves the fault empty.
RequestsLoaded LoadRequests(AccessKind kind, SharedState& G, FileStore& files);

}  // namespace krx
