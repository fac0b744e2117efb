// What one send or receive on a network connection came to, a plain socket's or a TLS session's.
#pragma once

namespace krx {

enum class StreamIo {
    Ok,
    // Nothing can be done now; poll the connection for the events it wants.
    WouldBlock,
    // The far end ended the connection or it broke.
    Closed,
};

}  // namespace krx
