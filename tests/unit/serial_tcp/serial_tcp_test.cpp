// The serial device server back end beyond what every network port promises
// (tests/unit/network_ports): the addresses it takes, and the access program on such a port, with
// the same messages as on a local port.
#include "platform/ports/serial_tcp.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "tests/unit/access/line_fixture.hpp"
#include "tests/unit/network_ports/peers.hpp"

namespace krx {
namespace {

TEST(TcpAddress, HostAndPort) {
    // A null host marks an address that must be refused; the port is then not looked at.
    struct Case {
        const char* text;
        const char* host;  // nullptr: refused
        const char* port;
    };
    // The port must be a whole number from 1 to 65535. Brackets set an IPv6 address apart from its
    // port and are not part of the host, so "[::1]:4001" gives "::1"; without them the last colon
    // is ambiguous and the address is refused.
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

}  // namespace

namespace test {
namespace {

// The access program with COM1 on a serial device server.
class TcpLineTest : public LineTest {
  protected:
    // The member server is constructed before this body runs, although it is declared below, so
    // its address is already known here.
    TcpLineTest() { h.settings.Set("COM1", "tcp:" + server.Address()); }
    Listener server;
};

TEST_F(TcpLineTest, ARefusedConnectionIsAPortThatCannotBeOpened) {
    // Nothing listens any more, but COM1 still names the address, so the connection is refused.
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
    // SEND adds the carriage return: 18 characters and the CR make the 19 bytes awaited.
    EXPECT_EQ(Received(peer, 19), "1234567-4321,AB,1.\r");
    ::close(peer);
    // Waits until the closed connection has reached this end, so that READCOM below meets the loss
    // itself and not an ordinary silence.
    ASSERT_TRUE(AwaitReady(*p.line().port()));

    auto next = Run([](AccessProgram& a) {
        try {
            a.line().READCOM("PROCEED", 15);
        } catch (const LineFailure& failure) {
            // The failure is answered inside the same Run, which lets the program it leads to come
            // back as next.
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
