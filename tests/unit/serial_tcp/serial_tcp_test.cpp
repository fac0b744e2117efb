// The network back end against a listening socket of the test's own on the loopback address: what
// a refused, a silent and a dropped server look like, data both ways, and waits that sleep on the
// connection rather than block on it. Then the access program on such a port: the same messages
// as with a local port.
#include "platform/ports/serial_tcp.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/unit/access/line_fixture.hpp"

namespace krx {
namespace {

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A server socket on 127.0.0.1 with a port of the system's choosing.
class Listener {
  public:
    explicit Listener(int backlog = 4) {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&a), len), 0);
        EXPECT_EQ(::listen(m_fd, backlog), 0);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
    }
    ~Listener() {
        if (m_fd >= 0) ::close(m_fd);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    // The next connection, or -1 after five seconds.
    int Accept() {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return -1;
        return ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    }
    // Stops listening: connecting to the port is refused from now on.
    void Close() {
        ::close(m_fd);
        m_fd = -1;
    }

  private:
    int m_fd = -1;
    int m_port = 0;
};

// What the server received within a short while.
std::string Received(int fd, size_t expected) {
    std::string got;
    char buf[256];
    pollfd p{fd, POLLIN, 0};
    while (got.size() < expected && ::poll(&p, 1, 2000) > 0) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

PortSettings Settings1200() {
    PortSettings s;
    s.cts_timeout = s.dsr_timeout = 1;
    return s;
}

// Sleeps on the port with the real clock until it has something to say; false after five seconds.
bool AwaitReady(SerialPort& port) {
    RealClock clock;
    double deadline = clock.Now() + 5;
    while (!port.Ready() && clock.Now() < deadline) clock.WaitUntil(deadline, {&port});
    return port.Ready();
}

TEST(TcpAddress, HostAndPort) {
    struct Case {
        const char* text;
        const char* host;  // nullptr: refused
        const char* port;
    };
    for (const Case& c :
         {Case{"127.0.0.1:2001", "127.0.0.1", "2001"}, Case{"modems.office:7000", "modems.office", "7000"},
          Case{"[::1]:4001", "::1", "4001"}, Case{"host:65535", "host", "65535"},
          Case{"host", nullptr, nullptr}, Case{":2001", nullptr, nullptr}, Case{"host:", nullptr, nullptr},
          Case{"host:0", nullptr, nullptr}, Case{"host:65536", nullptr, nullptr},
          Case{"host:20x1", nullptr, nullptr}, Case{"::1:4001", nullptr, nullptr},
          Case{"[]:4001", nullptr, nullptr}, Case{"a b:4001", nullptr, nullptr}}) {
        auto a = ParseTcpAddress(c.text);
        if (!c.host) {
            EXPECT_FALSE(a) << c.text;
            continue;
        }
        ASSERT_TRUE(a) << c.text;
        EXPECT_EQ(a->host, c.host);
        EXPECT_EQ(a->port, c.port);
    }
}

TEST(TcpPort, RefusedAndMalformedServersAreFailuresToOpen) {
    Listener gone;
    std::string address = gone.Address();
    gone.Close();
    OpenResult refused = OpenTcpPort(address, Settings1200());
    EXPECT_FALSE(refused.port);
    EXPECT_EQ(refused.status, SerialStatus::OpenFailed);
    EXPECT_NE(refused.detail.find("refused"), std::string::npos) << refused.detail;

    // A name (from the hosts file: a test sends nothing beyond the loopback address).
    size_t colon = address.find(':');
    EXPECT_EQ(OpenTcpPort("localhost" + address.substr(colon), Settings1200()).status,
              SerialStatus::OpenFailed);
    EXPECT_EQ(OpenTcpPort("127.0.0.1", Settings1200()).status, SerialStatus::NoDevice);

    // Through the settings, as the access program opens its port.
    Settings settings;
    settings.Set("COM1", "tcp:" + address);
    settings.Set("COM2", "tcp:nowhere");
    VirtualClock clock;
    SettingsSerialPorts ports(settings, clock);
    EXPECT_EQ(ports.Open("COM1:1200,E,7,1,CS,DS,CD").status, SerialStatus::OpenFailed);
    EXPECT_EQ(ports.Open("COM2:1200,E,7,1,CS,DS,CD").status, SerialStatus::NoDevice);
}

TEST(TcpPort, AServerThatDoesNotAnswerTimesOut) {
    // A listener that never accepts: once its queue is full, connecting hangs until the time-out.
    Listener deaf(0);
    std::vector<OpenResult> queued;
    OpenResult r;
    double start = WallSeconds();
    for (int i = 0; i < 8; ++i) {
        r = OpenTcpPort(deaf.Address(), Settings1200(), 0.3);
        if (!r.port) break;
        queued.push_back(std::move(r));
    }
    if (r.port) GTEST_SKIP() << "this kernel queues every connection to a listener that does not accept";
    EXPECT_EQ(r.status, SerialStatus::OpenFailed);
    EXPECT_NE(r.detail.find("timed out"), std::string::npos) << r.detail;
    EXPECT_LT(WallSeconds() - start, 3.0);
}

TEST(TcpPort, DataBothWaysSevenBitWithoutModemLinesOrBlocking) {
    Listener server;
    OpenResult r = OpenTcpPort(server.Address(), Settings1200());
    ASSERT_TRUE(r.port) << r.detail;
    SerialPort& port = *r.port;
    int peer = server.Accept();
    ASSERT_GE(peer, 0);
    EXPECT_EQ(port.Name(), "tcp:" + server.Address());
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
    EXPECT_EQ(Received(peer, 5), "AT Z\r");

    // A wait sleeps on the connection and wakes when the server sends.
    std::thread later([peer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        [[maybe_unused]] ssize_t n = ::send(peer, "\xCF\xCB\r\n", 4, 0);  // OK with the eighth bit set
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
    ::close(peer);
}

TEST(TcpPort, AFastServerIsReadAheadBoundedAndNothingIsLost) {
    Listener server;
    OpenResult r = OpenTcpPort(server.Address(), Settings1200());
    ASSERT_TRUE(r.port) << r.detail;
    int peer = server.Accept();
    ASSERT_GE(peer, 0);
    std::string sent;
    for (int i = 0; sent.size() < 100000; ++i) sent += "LINE " + std::to_string(i) + "\r\n";
    std::thread sender([&] {
        for (size_t done = 0; done < sent.size();) {
            ssize_t n = ::send(peer, sent.data() + done, sent.size() - done, 0);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::close(peer);
    });
    std::string got;
    size_t most_waiting = 0;
    RealClock clock;
    double deadline = clock.Now() + 10;
    SerialStatus status = SerialStatus::Ok;
    while (status == SerialStatus::Ok && clock.Now() < deadline) {
        most_waiting = std::max(most_waiting, r.port->Waiting());
        status = r.port->Read(got, 256);
        if (status == SerialStatus::Ok && r.port->Waiting() == 0)
            clock.WaitUntil(clock.Now() + 0.05, {r.port.get()});
    }
    sender.join();
    EXPECT_EQ(status, SerialStatus::Lost);  // the server closed after the last byte
    EXPECT_EQ(got, sent);
    EXPECT_LE(most_waiting, 4096u);
}

TEST(TcpPort, ADroppedConnectionIsALostDeviceAfterWhatCameBefore) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "closed");
        Listener server;
        OpenResult r = OpenTcpPort(server.Address(), Settings1200());
        ASSERT_TRUE(r.port) << r.detail;
        int peer = server.Accept();
        ASSERT_GE(peer, 0);
        if (reset) {
            linger hard{1, 0};  // closing sends a reset rather than the end of the stream
            ::setsockopt(peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        } else {
            ASSERT_EQ(::send(peer, "NO CARRIER\r\n", 12, 0), 12);
        }
        ::close(peer);
        ASSERT_TRUE(AwaitReady(*r.port));
        std::string got;
        RealClock clock;
        double deadline = clock.Now() + 5;
        SerialStatus status = SerialStatus::Ok;
        while (status == SerialStatus::Ok && clock.Now() < deadline) {
            status = r.port->Read(got);
            if (status == SerialStatus::Ok) clock.WaitUntil(clock.Now() + 0.05, {r.port.get()});
        }
        EXPECT_EQ(status, SerialStatus::Lost);
        EXPECT_EQ(got, reset ? "" : "NO CARRIER\r\n");
        EXPECT_TRUE(r.port->Ready());  // a wait on a lost port wakes at once
        EXPECT_EQ(r.port->PollFd(), -1);
        EXPECT_EQ(r.port->Write("AT H\r"), SerialStatus::Lost);
    }
}

}  // namespace

namespace test {
namespace {

// The access program with COM1 on a serial device server.
class TcpLineTest : public LineTest {
  protected:
    TcpLineTest() { h.settings.Set("COM1", "tcp:" + server.Address()); }
    Listener server;
};

TEST_F(TcpLineTest, ARefusedConnectionIsAPortThatCannotBeOpened) {
    server.Close();
    EXPECT_EQ(Run([](AccessProgram& a) { EndIfEnded(a, a.modem().OpenSerialPort()); }), ProgramId::KRX0);
    EXPECT_TRUE(Shown("Could not open 1;Check configuration"));
    auto trace = Trace();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "STATUS=Opening Communications Port 1 at 1200 Baud"), 2);
    EXPECT_FALSE(state.PORTOPEN);
    std::string why = "tcp:" + server.Address() + ": Connection refused";
    EXPECT_TRUE(Traced("OPEN FAILS >>" + why + "<<"));
    EXPECT_TRUE(ShownWith("Could not open 1;Check configuration", 14, why));
}

TEST_F(TcpLineTest, ADroppedConnectionWhileOnlineEndsTheCall) {
    OpenPort(Phase::Online);
    state.ONLINE = kYes;
    int peer = server.Accept();
    ASSERT_GE(peer, 0);
    ASSERT_FALSE(Run([](AccessProgram& a) { a.line().SEND("1234567-4321,AB,1."); }));
    EXPECT_EQ(Received(peer, 19), "1234567-4321,AB,1.\r");
    ::close(peer);
    ASSERT_TRUE(AwaitReady(*p.line().port()));

    auto next = Run([](AccessProgram& a) {
        try {
            a.line().READCOM("PROCEED", 15);
        } catch (const LineFailure& failure) {
            AnswerFailure(a, failure);
        }
    });
    EXPECT_EQ(next, ProgramId::KRX0);
    EXPECT_TRUE(Shown("Connection was lost unexpectedly; error # 57"));
    EXPECT_TRUE(Traced("!!ERROR TRAP -- ERR= 57 ;LOC(2)=0 MODEM$=>><<"));
    EXPECT_FALSE(p.line().port());
}

}  // namespace
}  // namespace test
}  // namespace krx
