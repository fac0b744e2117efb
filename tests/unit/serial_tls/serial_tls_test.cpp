// The gateway back end against a TLS server of the test's own on the loopback address, with
// certificates made for the test: which certificates are refused and why, with nothing of the
// dialogue sent; data both ways without blocking; a client certificate for a gateway that asks for
// one; TLS files that cannot be used. Then the access program on such a port: a refused
// certificate says why, on the status line and in the trace, at the first attempt.
#include "platform/ports/serial_tls.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "drive/test_pki.hpp"
#include "platform/ports/network_wait.hpp"
#include "tests/unit/access/line_fixture.hpp"

namespace krx {
namespace {

using test::TestPki;

// How the server ends a session after its greeting.
enum class Ending {
    ByTheClient,  // it reads until the client ends
    CloseNotify,  // it ends the session the proper way
    Dropped,      // the connection breaks without a word
};

// A TLS server on 127.0.0.1 with a port of the system's choosing. It takes one connection, shakes
// hands, sends `greeting` and keeps what the client sends until the connection ends.
class TlsServer {
  public:
    TlsServer(const TlsFiles& files, std::string greeting = "", Ending ending = Ending::ByTheClient)
        : m_greeting(std::move(greeting)), m_ending(ending) {
        std::string why;
        m_context = TlsContext::Server(files, why);
        EXPECT_TRUE(m_context) << why;
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&a), len), 0);
        EXPECT_EQ(::listen(m_fd, 4), 0);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~TlsServer() {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    std::string Port() const { return std::to_string(m_port); }

    // Waits for the connection to end (or five seconds): whether the handshake was done, and
    // the application bytes the server received.
    bool HandshakeDone() {
        Finish();
        return m_done;
    }
    std::string Received() {
        Finish();
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    std::string ReceivedSoFar() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }

  private:
    void Finish() {
        for (int i = 0; i < 500 && !m_finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    void Serve() {
        pollfd p{m_fd, POLLIN, 0};
        while (!m_stop && ::poll(&p, 1, 50) == 0) {
        }
        if (m_stop) return;
        int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        TlsSession session(m_context, fd);
        std::string why;
        m_done = session.Accept(5, why) == TlsHandshake::Done;
        if (m_done) {
            for (size_t sent = 0; sent < m_greeting.size() && !m_stop;) {
                size_t n = 0;
                if (session.Write(m_greeting.data() + sent, m_greeting.size() - sent, n) == TlsIo::Closed)
                    break;
                sent += n;
                pollfd out{fd, POLLOUT, 0};
                if (n == 0) ::poll(&out, 1, 50);
            }
            if (m_ending == Ending::Dropped) ::shutdown(fd, SHUT_RDWR);
            char buf[1024];
            while (!m_stop && m_ending == Ending::ByTheClient) {
                size_t n = 0;
                TlsIo io = session.Read(buf, sizeof buf, n);
                if (io == TlsIo::Closed) break;
                if (io == TlsIo::WouldBlock) {
                    pollfd in{fd, session.WantedEvents(), 0};
                    ::poll(&in, 1, 50);
                    continue;
                }
                std::lock_guard<std::mutex> lock(m_mutex);
                m_received.append(buf, n);
            }
        }
        m_finished = true;
    }

    std::shared_ptr<TlsContext> m_context;
    std::string m_greeting;
    Ending m_ending;
    int m_fd = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false}, m_finished{false}, m_done{false};
    std::mutex m_mutex;
    std::string m_received;
};

PortSettings Settings1200() {
    PortSettings s;
    s.cts_timeout = s.dsr_timeout = 1;
    return s;
}

class TlsPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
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
        TlsServer server({"", c.served.cert, c.served.key});
        Settings settings;
        settings.Set("COM1", "tls:" + c.host + ":" + server.Port());
        settings.Set("TLSCA", c.trusted);
        VirtualClock clock;
        SettingsSerialPorts ports(settings, clock);
        OpenResult r = ports.Open("COM1:1200,E,7,1,CS,DS,CD");
        EXPECT_FALSE(r.port);
        EXPECT_EQ(r.status, SerialStatus::Untrusted);
        EXPECT_EQ(r.detail, c.reason);
        EXPECT_FALSE(server.HandshakeDone());
        EXPECT_EQ(server.Received(), "");
    }
}

TEST_F(TlsPortTest, DataBothWaysSevenBitWithoutBlocking) {
    // More than the port reads ahead, in records larger than its reads: what the session has
    // decrypted and holds must come out although the socket shows nothing more.
    std::string burst = "\xCF\xCB\r\n";  // OK with the eighth bit set
    for (int i = 0; burst.size() < 60000; ++i) burst += "LINE " + std::to_string(i) + "\r\n";
    std::string expected = "OK\r\n" + burst.substr(4);
    TestPki::Pair by_address = pki.MakeCert("by-address", ca, "127.0.0.1");
    TlsServer server({"", by_address.cert, by_address.key}, burst);
    OpenResult r = OpenTlsPort("127.0.0.1:" + server.Port(), Settings1200(), {ca.cert, "", ""});
    ASSERT_TRUE(r.port) << r.detail;
    SerialPort& port = *r.port;
    EXPECT_EQ(port.Name(), "tls:127.0.0.1:" + server.Port());
    EXPECT_EQ(port.Lines().cts, ModemLine::Unavailable);

    EXPECT_EQ(port.Write("AT Z\r"), SerialStatus::Ok);
    RealClock clock;
    std::string got;
    size_t most_waiting = 0;
    double deadline = clock.Now() + 10;
    while (got.size() < expected.size() && clock.Now() < deadline) {
        clock.WaitUntil(deadline, {&port});
        most_waiting = std::max(most_waiting, port.Waiting());
        double start = clock.Now();
        ASSERT_EQ(port.Read(got, 256), SerialStatus::Ok);
        EXPECT_LT(clock.Now() - start, 0.1);  // a read never waits
    }
    EXPECT_EQ(got, expected);
    EXPECT_LE(most_waiting, 4096u);
    for (int i = 0; i < 200 && server.ReceivedSoFar().size() < 5; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server.ReceivedSoFar(), "AT Z\r");

    // Nothing waiting: a look returns at once.
    double start = clock.Now();
    EXPECT_EQ(port.Waiting(), 0u);
    EXPECT_LT(clock.Now() - start, 0.1);

    r.port.reset();  // the port closes: the server sees the end of the session
    EXPECT_EQ(server.Received(), "AT Z\r");
}

TEST_F(TlsPortTest, AGatewayThatEndsTheSessionIsALostDeviceAfterWhatCameBefore) {
    for (Ending ending : {Ending::CloseNotify, Ending::Dropped}) {
        SCOPED_TRACE(ending == Ending::CloseNotify ? "close notice" : "dropped");
        TlsServer server({"", gateway.cert, gateway.key}, "NO CARRIER\r\n", ending);
        OpenResult r = OpenTlsPort("localhost:" + server.Port(), Settings1200(), {ca.cert, "", ""});
        ASSERT_TRUE(r.port) << r.detail;
        RealClock clock;
        std::string got;
        double deadline = clock.Now() + 5;
        SerialStatus status = SerialStatus::Ok;
        while (status == SerialStatus::Ok && clock.Now() < deadline) {
            clock.WaitUntil(deadline, {r.port.get()});
            status = r.port->Read(got);
        }
        EXPECT_EQ(status, SerialStatus::Lost);
        EXPECT_EQ(got, "NO CARRIER\r\n");
        EXPECT_TRUE(r.port->Ready());  // a wait on a lost port wakes at once
        EXPECT_EQ(r.port->PollFd(), -1);
        EXPECT_EQ(r.port->Write("AT H\r"), SerialStatus::Lost);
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
        TlsServer server({ca.cert, gateway.cert, gateway.key});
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
    struct Case {
        TlsFiles files;
        const char* named;  // the file the detail names
    };
    for (const Case& c : {Case{{missing, "", ""}, "missing.pem"},
                          Case{{gateway.key, "", ""}, "gateway.key"},  // a key where CAs belong
                          Case{{ca.cert, missing, ""}, "missing.pem"},
                          Case{{ca.cert, gateway.cert, ca.key}, "office-ca.key"}}) {  // not its key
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
        server = std::make_unique<TlsServer>(TlsFiles{"", served.cert, served.key});
        h.settings.Set("COM1", "tls:localhost:" + server->Port());
        h.settings.Set("TLSCA", ca.cert);
    }
    TestPki pki;
    std::unique_ptr<TlsServer> server;
};

TEST_F(TlsLineTest, ARefusedCertificateSaysWhyAtTheFirstAttempt) {
    EXPECT_EQ(Run([](AccessProgram& a) { a.modem().OpenSerialPort(); }), ProgramId::KRX0);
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
