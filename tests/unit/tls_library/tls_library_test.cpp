// Without the TLS library a tls: port does not open, and says that the library cannot be loaded.
#include <gtest/gtest.h>

#include "platform/ports/serial_tls.hpp"

namespace krx {
namespace {

TEST(TlsLibrary, APortWithoutTheLibrarySaysItCannotBeLoadedEachTime) {
    PortSettings settings;
    for (int attempt = 0; attempt < 2; ++attempt) {
        OpenResult r = OpenTlsPort("localhost:4001", settings, {});
        EXPECT_FALSE(r.port);
        EXPECT_EQ(r.status, SerialStatus::NoDevice);
        EXPECT_NE(r.detail.find("the TLS library libkrx-no-such-tls.so.0 cannot be loaded"),
                  std::string::npos)
            << r.detail;
    }
}

}  // namespace
}  // namespace krx
