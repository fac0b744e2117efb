// Loading the stored requests of the access kind (G.ACCESS) into their tables, and the check that
// something is to be sent.
#pragma once
#include "commons/shared_state.hpp"
#include "platform/files.hpp"

namespace krx {

// Reads the request file of a single kind unless its table is loaded; false when nothing is to be
// sent ("There is No data to Send"). A file that is missing, ends inside a request or holds a line
// the entry forms could not have produced loads nothing: the table stays as it was, and the flag of
// a kind that has nothing to send is cleared.
bool LoadRequests(SharedState& G, FileStore& files);

}  // namespace krx
