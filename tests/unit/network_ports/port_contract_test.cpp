// What every network port promises, the tcp: and tls: back ends alike, each against a far end of
// the test's own on the loopback address: a server that refuses, one that does not answer and one
// that drops the connection are each a port that cannot be opened or a device that went away; data
// goes both ways as 7-bit codes without modem lines, read ahead no further than the port's buffer;
// and waits sleep on the connection rather than block on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "drive/test_pki.hpp"
#include "platform/base/process_ending.hpp"
#include "platform/ports/serial_tcp.hpp"
#include "platform/ports/serial_tls.hpp"
#include "tests/unit/network_ports/peers.hpp"

namespace krx::test {
namespace {

// A serial device server reached over raw TCP.
struct TcpBackEnd {
    static constexpr const char* kScheme = "tcp:";
    // A reset may throw away what the port had not read yet: nothing is sent before one.
    static constexpr const char* kSentBeforeABreak = "";

    bool Ready(std::string&) { return true; }
    std::unique_ptr<Peer> MakePeer() { return std::make_unique<TcpPeer>(); }
    OpenResult Open(const std::string& address, double timeout = kTcpConnectTimeout) {
        return OpenTcpPort(address, Settings1200(), timeout);
    }
    void Configure(Settings&) {}
};

// A modem gateway reached over TLS, its certificate from the CA the office trusts.
struct TlsBackEnd {
    static constexpr const char* kScheme = "tls:";
    static constexpr const char* kSentBeforeABreak = "NO CARRIER\r\n";

    bool Ready(std::string& why) {
        if (!TestPki::Available()) {
            why = "the openssl command is not installed";
            return false;
        }
        ca = pki.MakeCa("office-ca");
        gateway = pki.MakeCert("gateway", ca, "127.0.0.1");
        return true;
    }
    std::unique_ptr<Peer> MakePeer() {
        return std::make_unique<TlsPeer>(TlsFiles{"", gateway.cert, gateway.key});
    }
    OpenResult Open(const std::string& address, double timeout = kTcpConnectTimeout) {
        return OpenTlsPort(address, Settings1200(), {ca.cert, "", ""}, timeout);
    }
    void Configure(Settings& settings) { settings.Set("TLSCA", ca.cert); }

    TestPki pki;
    TestPki::Pair ca, gateway;
};

template <class BackEnd>
class NetworkPortContract : public ::testing::Test {
  protected:
    void SetUp() override {
        InstallProcessEnding();  // as the programs start: a broken connection is a failed write
        std::string why;
        if (!back_end.Ready(why)) GTEST_SKIP() << why;
    }
    // A port on a connection to a fresh far end, taken by it.
    std::unique_ptr<SerialPort> Connected(Peer& peer) {
        OpenResult r = back_end.Open(peer.Address());
        EXPECT_TRUE(r.port) << r.detail;
        EXPECT_TRUE(peer.Accept());
        return std::move(r.port);
    }
    BackEnd back_end;
};

using BackEnds = ::testing::Types<TcpBackEnd, TlsBackEnd>;

class BackEndNames {
  public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, TcpBackEnd> ? "Tcp" : "Tls";
    }
};

TYPED_TEST_SUITE(NetworkPortContract, BackEnds, BackEndNames);

TYPED_TEST(NetworkPortContract, RefusedAndMalformedServersAreFailuresToOpen) {
    std::string address = RefusedAddress();
    OpenResult refused = this->back_end.Open(address);
    EXPECT_FALSE(refused.port);
    EXPECT_EQ(refused.status, SerialStatus::OpenFailed);
    EXPECT_NE(refused.detail.find("refused"), std::string::npos) << refused.detail;

    // A name (from the hosts file: a test sends nothing beyond the loopback address).
    size_t colon = address.find(':');
    EXPECT_EQ(this->back_end.Open("localhost" + address.substr(colon)).status, SerialStatus::OpenFailed);
    EXPECT_EQ(this->back_end.Open("127.0.0.1").status, SerialStatus::NoDevice);

    // Through the settings, as the access program opens its port.
    Settings settings;
    settings.Set("COM1", TypeParam::kScheme + address);
    settings.Set("COM2", std::string(TypeParam::kScheme) + "nowhere");
    this->back_end.Configure(settings);
    VirtualClock clock;
    SettingsSerialPorts ports(settings, clock);
    EXPECT_EQ(ports.Open("COM1:1200,E,7,1,CS,DS,CD").status, SerialStatus::OpenFailed);
    EXPECT_EQ(ports.Open("COM2:1200,E,7,1,CS,DS,CD").status, SerialStatus::NoDevice);
}

TYPED_TEST(NetworkPortContract, AServerThatDoesNotAnswerTimesOut) {
    // A listener that never accepts: once its queue is full, connecting hangs until the time-out.
    Listener deaf(0);
    std::vector<OpenResult> queued;
    OpenResult r;
    double start = WallSeconds();
    for (int i = 0; i < 8; ++i) {
        r = this->back_end.Open(deaf.Address(), 0.3);  // over TLS: a handshake that never comes
        if (!r.port) break;
        queued.push_back(std::move(r));
    }
    if (r.port) GTEST_SKIP() << "this kernel queues every connection to a listener that does not accept";
    EXPECT_EQ(r.status, SerialStatus::OpenFailed);
    // Over TCP the connect times out; over TLS the connect may be queued and the handshake not come.
    EXPECT_TRUE(r.detail.find("timed out") != std::string::npos ||
                r.detail.find("handshake took more than") != std::string::npos)
        << r.detail;
    EXPECT_LT(WallSeconds() - start, 3.0);
}

TYPED_TEST(NetworkPortContract, DataBothWaysSevenBitWithoutModemLinesOrBlocking) {
    auto peer = this->back_end.MakePeer();
    auto connected = this->Connected(*peer);
    ASSERT_TRUE(connected);
    SerialPort& port = *connected;
    EXPECT_EQ(port.Name(), TypeParam::kScheme + peer->Address());
    ModemLines lines = port.Lines();
    EXPECT_EQ(lines.cts, ModemLine::Unavailable);
    EXPECT_EQ(lines.dsr, ModemLine::Unavailable);
    EXPECT_EQ(lines.dcd, ModemLine::Unavailable);

    // Nothing has come: every look returns at once.
    double start = WallSeconds();
    std::string got;
    EXPECT_FALSE(port.Ready());
    EXPECT_EQ(port.Waiting(), 0u);
    EXPECT_EQ(port.Read(got), SerialStatus::Ok);
    EXPECT_EQ(got, "");
    EXPECT_LT(WallSeconds() - start, 0.1);

    EXPECT_EQ(port.Write("AT Z\r"), SerialStatus::Ok);
    EXPECT_EQ(peer->Received(5), "AT Z\r");

    // A wait sleeps on the connection and wakes when the server sends.
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        peer->Send("\xCF\xCB\r\n");  // OK with the eighth bit set
    });
    RealClock clock;
    start = WallSeconds();
    clock.WaitUntil(clock.Now() + 5, {&port});
    later.join();
    EXPECT_LT(WallSeconds() - start, 2.0);
    ASSERT_TRUE(AwaitReady(port));
    while (port.Waiting() < 4) clock.WaitUntil(clock.Now() + 0.05, {&port});
    EXPECT_EQ(port.Read(got, 2), SerialStatus::Ok);
    EXPECT_EQ(got, "OK");
    EXPECT_EQ(port.Read(got), SerialStatus::Ok);
    EXPECT_EQ(got, "OK\r\n");

    connected.reset();  // the port closes: the server sees the end of the connection
    EXPECT_TRUE(peer->SeesTheEnd());
}

// More than the port reads ahead; over TLS in records larger than its reads, so what the session
// has decrypted and holds must come out although the socket shows nothing more.
TYPED_TEST(NetworkPortContract, AFastServerIsReadAheadBoundedAndNothingIsLost) {
    auto peer = this->back_end.MakePeer();
    auto port = this->Connected(*peer);
    ASSERT_TRUE(port);
    std::string sent;
    for (int i = 0; sent.size() < 100000; ++i) sent += "LINE " + std::to_string(i) + "\r\n";
    std::thread sender([&] {
        peer->Send(sent);
        peer->End(true);
    });
    std::string got;
    size_t most_waiting = 0;
    double slowest_read = 0;
    RealClock clock;
    double deadline = clock.Now() + 10;
    SerialStatus status = SerialStatus::Ok;
    while (status == SerialStatus::Ok && clock.Now() < deadline) {
        most_waiting = std::max(most_waiting, port->Waiting());
        double start = clock.Now();
        status = port->Read(got, 256);
        slowest_read = std::max(slowest_read, clock.Now() - start);
        if (status == SerialStatus::Ok && port->Waiting() == 0)
            clock.WaitUntil(clock.Now() + 0.05, {port.get()});
    }
    sender.join();
    EXPECT_EQ(status, SerialStatus::Lost);  // the server ended the connection after the last byte
    EXPECT_EQ(got, sent);
    EXPECT_LE(most_waiting, 4096u);
    EXPECT_LT(slowest_read, 0.1);  // a read never waits
}

TYPED_TEST(NetworkPortContract, ADroppedConnectionIsALostDeviceAfterWhatCameBefore) {
    struct Case {
        const char* what;
        bool orderly;
        std::string sent;
    };
    for (const Case& c :
         {Case{"ended", true, "NO CARRIER\r\n"}, Case{"broken", false, TypeParam::kSentBeforeABreak}}) {
        SCOPED_TRACE(c.what);
        auto peer = this->back_end.MakePeer();
        auto port = this->Connected(*peer);
        ASSERT_TRUE(port);
        peer->Send(c.sent);
        peer->End(c.orderly);
        ASSERT_TRUE(AwaitReady(*port));
        std::string got;
        RealClock clock;
        double deadline = clock.Now() + 5;
        SerialStatus status = SerialStatus::Ok;
        while (status == SerialStatus::Ok && clock.Now() < deadline) {
            status = port->Read(got);
            if (status == SerialStatus::Ok) clock.WaitUntil(clock.Now() + 0.05, {port.get()});
        }
        EXPECT_EQ(status, SerialStatus::Lost);
        EXPECT_EQ(got, c.sent);
        EXPECT_TRUE(port->Ready());  // a wait on a lost port wakes at once
        EXPECT_EQ(port->PollFd(), -1);
        EXPECT_EQ(port->Write("AT H\r"), SerialStatus::Lost);
    }
}

}  // namespace
}  // namespace krx::test
