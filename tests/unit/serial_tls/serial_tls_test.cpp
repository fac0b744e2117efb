// The gateway back end beyond what every network port promises (tests/unit/network_ports), against
// a TLS server of the test's own on the loopback address with certificates made for the test:
// which certificates are refused and why, with nothing of the dialogue sent; a client certificate
// for a gateway that asks for one; TLS files that cannot be used. Then the access program on such a
// port: a refused certificate says why, on the status line and in the trace, at the first attempt.
#include "platform/ports/serial_tls.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "drive/test_pki.hpp"
#include "platform/base/process_ending.hpp"
#include "platform/ports/network_wait.hpp"
#include "tests/unit/access/line_fixture.hpp"
#include "tests/unit/network_ports/peers.hpp"

namespace krx {
namespace {

using test::Settings1200;
using test::TestPki;
using test::TlsPeer;

class TlsPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallProcessEnding();  // as the programs start: a broken connection is a failed write
        if (!TestPki::Available()) GTEST_SKIP() << "the openssl command is not installed";
        ca = pki.MakeCa("office-ca");
        gateway = pki.MakeCert("gateway", ca, "localhost");
    }
    TestPki pki;
    TestPki::Pair ca, gateway;
};

TEST_F(TlsPortTest, RefusedCertificatesEndTheOpenBeforeAnythingIsSent) {
    TestPki::Pair other_ca = pki.MakeCa("other-ca");
    struct Case {
        const char* what;
        TestPki::Pair served;
        std::string trusted;  // TLSCA ("" = the system's trust store)
        std::string host;
        const char* reason;
    };
    for (const Case& c : {
             Case{"from another CA", pki.MakeCert("foreign", other_ca, "localhost"), ca.cert, "localhost",
                  "certificate not trusted"},
             Case{"for another host", pki.MakeCert("elsewhere", ca, "gateway.test"), ca.cert, "localhost",
                  "certificate is for another host"},
             Case{"for a name, asked for by address", gateway, ca.cert, "127.0.0.1",
                  "certificate is for another host"},
             Case{"expired", pki.MakeCert("old", ca, "localhost", TestPki::Use::Server, true), ca.cert,
                  "localhost", "certificate expired"},
             Case{"not in the system's trust store", gateway, "", "localhost", "certificate not trusted"},
         }) {
        SCOPED_TRACE(c.what);
        TlsPeer server({"", c.served.cert, c.served.key});
        Settings settings;
        settings.Set("COM1", "tls:" + c.host + ":" + server.Port());
        settings.Set("TLSCA", c.trusted);
        VirtualClock clock;
        SettingsSerialPorts ports(settings, clock);
        OpenResult r = ports.Open("COM1:1200,E,7,1,CS,DS,CD");
        EXPECT_FALSE(r.port);
        EXPECT_EQ(r.status, SerialStatus::Untrusted);
        EXPECT_EQ(r.detail, c.reason);
        EXPECT_FALSE(server.Accept()) << "the handshake was done";
        EXPECT_EQ(server.Received(), "");
    }
}

TEST_F(TlsPortTest, AClientCertificateForAGatewayThatAsksForOne) {
    TestPki::Pair office = pki.MakeCert("office", ca, "office", TestPki::Use::Client);
    TestPki::Pair stranger = pki.MakeCert("stranger", pki.MakeCa("other-ca"), "office", TestPki::Use::Client);
    struct Case {
        const char* name;
        TestPki::Pair client;
        const char* refusal;  // "" when the gateway takes it
    };
    // Under TLS 1.3 the client finishes its handshake first; the gateway's refusal that follows is
    // told as the reason the port did not open, and nothing of the dialogue goes out.
    for (const Case& c :
         {Case{"with TLSCERT", office, ""}, Case{"without", {}, "the gateway asks for a client certificate"},
          Case{"from another CA", stranger, "the gateway refused the client certificate"}}) {
        SCOPED_TRACE(c.name);
        TlsPeer server({ca.cert, gateway.cert, gateway.key});
        OpenResult r =
            OpenTlsPort("localhost:" + server.Port(), Settings1200(), {ca.cert, c.client.cert, c.client.key});
        EXPECT_EQ(r.detail, c.refusal);
        EXPECT_EQ(r.status, *c.refusal ? SerialStatus::Untrusted : SerialStatus::Ok);
        if (r.port) r.port->Write("AT Z\r");
        r.port.reset();
        EXPECT_EQ(server.Received(), *c.refusal ? "" : "AT Z\r");
    }
}

// A gateway that takes the connection and never answers: given up on after the device's time-out
// (one second here), not the whole opening time, and said so.
TEST(TlsPort, AGatewayThatNeverAnswersTheHandshakeIsGivenUpAfterTheDeviceTimeOut) {
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), len), 0);
    ASSERT_EQ(::listen(listener, 4), 0);  // the kernel takes the connection; nobody answers on it
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    std::string address = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    double start = SteadySeconds();
    OpenResult r = OpenTlsPort(address, Settings1200(), {});
    double took = SteadySeconds() - start;
    EXPECT_FALSE(r.port);
    EXPECT_EQ(r.status, SerialStatus::OpenFailed);
    EXPECT_EQ(OpenFailureText(r), "tls:" + address + ": no answer to the TLS handshake within 1 second");
    EXPECT_GE(took, 0.99);
    EXPECT_LT(took, 2.0) << "within the device time-out, not the five seconds of the opening";
    ::close(listener);
}

TEST_F(TlsPortTest, TlsFilesThatCannotBeUsedAreNoUsableDevice) {
    std::string missing = pki.folder() + "/missing.pem";
    // A FIFO, whose reading would wait for a writer for ever, is named for what it is.
    std::string fifo = pki.folder() + "/fifo.pem";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        TlsFiles files;
        const char* named;  // what the detail says
    };
    for (const Case& c : {Case{{missing, "", ""}, "missing.pem"},
                          Case{{gateway.key, "", ""}, "gateway.key"},  // a key where CAs belong
                          Case{{ca.cert, missing, ""}, "missing.pem"},
                          Case{{ca.cert, gateway.cert, ca.key}, "office-ca.key"},  // not its key
                          Case{{fifo, "", ""}, "fifo.pem is a FIFO, not a file"},
                          Case{{ca.cert, fifo, ""}, "fifo.pem is a FIFO, not a file"},
                          Case{{ca.cert, gateway.cert, fifo}, "fifo.pem is a FIFO, not a file"}}) {
        OpenResult r = OpenTlsPort("localhost:4001", Settings1200(), c.files);
        EXPECT_FALSE(r.port);
        EXPECT_EQ(r.status, SerialStatus::NoDevice);
        EXPECT_NE(r.detail.find(c.named), std::string::npos) << r.detail;
    }
    EXPECT_EQ(OpenTlsPort("localhost", Settings1200(), {}).status, SerialStatus::NoDevice);
}

}  // namespace

namespace test {
namespace {

// The access program with COM1 on a gateway whose certificate comes from another CA than TLSCA.
class TlsLineTest : public LineTest {
  protected:
    void SetUp() override {
        if (!TestPki::Available()) GTEST_SKIP() << "the openssl command is not installed";
        TestPki::Pair ca = pki.MakeCa("office-ca"), foreign = pki.MakeCa("foreign-ca");
        TestPki::Pair served = pki.MakeCert("gateway", foreign, "localhost");
        server = std::make_unique<TlsPeer>(TlsFiles{"", served.cert, served.key});
        h.settings.Set("COM1", "tls:localhost:" + server->Port());
        h.settings.Set("TLSCA", ca.cert);
    }
    TestPki pki;
    std::unique_ptr<TlsPeer> server;
};

TEST_F(TlsLineTest, ARefusedCertificateSaysWhyAtTheFirstAttempt) {
    EXPECT_EQ(Run([](AccessProgram& a) { EndIfEnded(a, a.modem().OpenSerialPort()); }), ProgramId::KRX0);
    EXPECT_TRUE(Shown("Could not open 1;Check configuration: certificate not trusted"));
    auto trace = Trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "STATUS=Opening Communications Port 1 at 1200 Baud"), 1);
    std::string why = "tls:localhost:" + server->Port() + ": certificate not trusted";
    EXPECT_TRUE(Traced("OPEN FAILS >>" + why + "<<"));
    EXPECT_TRUE(ShownWith("Could not open 1;Check configuration: certificate not trusted", 14, why));
    EXPECT_FALSE(state.PORTOPEN);
    EXPECT_EQ(server->Received(), "");
}

}  // namespace
}  // namespace test
}  // namespace krx
