// krx-bureau as a modem gateway on the network: the simulated modem and bureau served over TLS on
// a port of the loopback address, one connection at a time, each connection a port opened (DTR up)
// until it ends (DTR down). A client whose handshake fails never reaches the modem; the transcript
// notes why.
#pragma once
#include <csignal>
#include <string>

#include "platform/ports/tls_session.hpp"
#include "sim/simulator.hpp"

namespace krx::sim {

struct GatewayOptions {
    // The TCP port to listen on; 0 = one the system chooses.
    int port = 0;
    // The gateway's certificate and key, and the CAs a client certificate must come from ("" = none
    // is asked for).
    TlsFiles files;
};

// Listens, prints the port it listens on as the first line of standard output, and serves until
// stop is set. Returns the exit status: 0, or 1 when it cannot listen or its files cannot be used
// (with the reason on standard error).
int ServeTlsGateway(Simulator& sim, const GatewayOptions& options, const volatile std::sig_atomic_t& stop);

}  // namespace krx::sim
