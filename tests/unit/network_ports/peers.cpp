/*
 * Server ends for the port tests, built on plain sockets and a TLS session, with a time limit on
 * each wait for the port's data. A Listener binds and listens in its constructor, so its address
 * can be handed to a port before anyone accepts. TcpPeer accepts on the caller's thread when
 * Accept() is called. TlsPeer instead shakes hands on a thread started in its constructor, and
 * sending, receiving and ending first join that thread through Accept() before they touch the
 * session.
 */
#include "tests/unit/network_ports/peers.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace krx::test {

PortSettings Settings1200() {
    PortSettings s;
    s.cts_timeout = s.dsr_timeout = 1;
    return s;
}

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool AwaitReady(SerialPort& port) {
    RealClock clock;
    double deadline = clock.Now() + 5;
    while (!port.Ready() && clock.Now() < deadline) clock.WaitUntil(deadline, {&port});
    // Asked once more, since the loop also ends when the deadline passes.
    return port.Ready();
}

Listener::Listener(int backlog) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed sin_port makes bind pick a free port, which getsockname then reads back for
    // Address().
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&a), len), 0);
    EXPECT_EQ(::listen(m_fd, backlog), 0);
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
}

Listener::~Listener() {
    if (m_fd >= 0) ::close(m_fd);
}

int Listener::Accept(bool non_blocking) {
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) return -1;
    // The flag concerns the accepted socket only; the listening socket stays blocking, which is
    // why poll comes first.
    return ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | (non_blocking ? SOCK_NONBLOCK : 0));
}

void Listener::Close() {
    ::close(m_fd);
    // Keeps the destructor from closing the same number again, which may belong to another
    // descriptor by then.
    m_fd = -1;
}

std::string RefusedAddress() {
    Listener gone;
    // The string is built before the listener is destroyed, and its destructor closes the socket,
    // so the caller gets a port that was free a moment ago and has no listener.
    return gone.Address();
}

std::string Received(int fd, size_t expected) {
    std::string got;
    char buf[256];
    pollfd p{fd, POLLIN, 0};
    // The two seconds start anew with each piece. With kEverything the loop runs until the stream
    // ends, fails or falls silent; the result may exceed expected, as a piece is taken whole.
    while (got.size() < expected && ::poll(&p, 1, 2000) > 0) {
        ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        got.append(buf, static_cast<size_t>(n));
    }
    return got;
}

TcpPeer::~TcpPeer() {
    if (m_fd >= 0) ::close(m_fd);
}

bool TcpPeer::Accept() {
    // A repeated call keeps the connection already taken.
    if (m_fd < 0) m_fd = m_listener.Accept();
    return m_fd >= 0;
}

void TcpPeer::Send(const std::string& bytes) {
    for (size_t done = 0; done < bytes.size();) {
        // send may take only part of the bytes, hence the loop; MSG_NOSIGNAL turns a connection
        // closed by the port into an error return instead of a SIGPIPE that ends the test program.
        ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}

std::string TcpPeer::Received(size_t expected) { return m_fd < 0 ? "" : test::Received(m_fd, expected); }

bool TcpPeer::SeesTheEnd() {
    char buf[256];
    pollfd p{m_fd, POLLIN, 0};
    while (::poll(&p, 1, 5000) > 0) {
        ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
        // An orderly end (0) and a reset (-1) both count as the end; data still arriving before it
        // is read and dropped.
        if (n <= 0) return true;
    }
    return false;
}

void TcpPeer::End(bool orderly) {
    if (!orderly) {
        linger hard{1, 0};  // closing sends a reset rather than the end of the stream
        ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    }
    ::close(m_fd);
    m_fd = -1;
}

TlsPeer::TlsPeer(const TlsFiles& files) {
    std::string why;
    m_context = TlsContext::Server(files, why);
    EXPECT_TRUE(m_context) << why;
    // Started last, because Handshake() reads m_context.
    m_handshake = std::thread([this] { m_done = Handshake(); });
}

TlsPeer::~TlsPeer() {
    // Handshake() looks at this flag every 50 ms, so a peer nobody connected to can still be
    // destroyed; a thread left joinable would terminate the program.
    m_stop = true;
    if (m_handshake.joinable()) m_handshake.join();
}

bool TlsPeer::Handshake() {
    pollfd p{m_listener.fd(), POLLIN, 0};
    while (!m_stop && ::poll(&p, 1, 50) == 0) {
    }
    if (m_stop || !m_context) return false;
    int fd = ::accept4(m_listener.fd(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return false;
    m_session = std::make_unique<TlsSession>(m_context, fd);
    std::string why;
    return m_session->Accept(5, why) == TlsHandshake::Done;
}

bool TlsPeer::Accept() {
    // m_done is a plain bool written by the thread; the join is what makes reading it here sound.
    if (m_handshake.joinable()) m_handshake.join();
    return m_done;
}

void TlsPeer::AwaitSession(int ms) {
    pollfd p{m_session->fd(), m_session->WantedEvents(), 0};
    ::poll(&p, 1, ms);
}

void TlsPeer::Send(const std::string& bytes) {
    if (!Accept()) return;
    for (size_t sent = 0; sent < bytes.size();) {
        size_t n = 0;
        TlsIo io = m_session->Write(bytes.data() + sent, bytes.size() - sent, n);
        if (io == TlsIo::Closed) break;
        // Progress is counted before waiting, so the next Write starts at the first byte not yet
        // taken.
        sent += n;
        if (io == TlsIo::WouldBlock) AwaitSession(50);
    }
}

std::string TlsPeer::Received(size_t expected) {
    if (!Accept()) return "";
    std::string got;
    char buf[1024];
    // One deadline for the whole call, unlike the plain socket's, which restarts with each piece.
    double deadline = WallSeconds() + 2;
    while (got.size() < expected && WallSeconds() < deadline) {
        size_t n = 0;
        TlsIo io = m_session->Read(buf, sizeof buf, n);
        if (io == TlsIo::Closed) break;
        if (io == TlsIo::WouldBlock) AwaitSession(50);
        got.append(buf, n);
    }
    return got;
}

bool TlsPeer::SeesTheEnd() {
    if (!Accept()) return false;
    char buf[1024];
    double deadline = WallSeconds() + 5;
    while (WallSeconds() < deadline) {
        size_t n = 0;
        TlsIo io = m_session->Read(buf, sizeof buf, n);
        if (io == TlsIo::Closed) return true;
        if (io == TlsIo::WouldBlock) AwaitSession(50);
    }
    return false;
}

void TlsPeer::End(bool orderly) {
    if (!Accept()) return;
    if (!orderly) ::shutdown(m_session->fd(), SHUT_RDWR);  // no close notice can go out now
    m_session.reset();
}

}  // namespace krx::test
