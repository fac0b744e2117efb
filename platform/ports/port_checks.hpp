// What the start-up report says of the port settings before any call: TLS files a tls: port could
// not use (found now, not at the first call), and a tcp: port to another machine, which carries the
// member number, the security code and every social security number across the network in the
// clear. A serial server on this machine (the loopback address) is no such port.
#pragma once
#include <string>
#include <vector>

#include "platform/base/settings.hpp"

namespace krx {

// One sentence per problem, in the order COM1, COM2, TLSCA, TLSCERT, TLSKEY.
std::vector<std::string> PortSettingProblems(const Settings& settings);

// The host is this machine: localhost (or a name under it), 127.0.0.0/8 or ::1.
bool IsLoopbackHost(const std::string& host);

}  // namespace krx
