// The far ends of the network ports in their tests, the test's own, on the loopback address with a
// port of the system's choosing: a plain listening socket (a serial device server) and a TLS server
// (a modem gateway). Each takes one connection and then sends, receives and ends it as the test says.
#pragma once
#include <atomic>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "platform/ports/serial.hpp"
#include "platform/ports/tls_session.hpp"

namespace krx::test {

// The hand-shake time-outs of "COM1:1200,E,7,1,CS,DS".
PortSettings Settings1200();

// Seconds on the steady clock.
double WallSeconds();

// Sleeps on the port with the real clock until it has something to say; false after five seconds.
bool AwaitReady(SerialPort& port);

// A server socket on 127.0.0.1.
class Listener {
  public:
    explicit Listener(int backlog = 4);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;
    std::string Address() const { return "127.0.0.1:" + Port(); }
    std::string Port() const { return std::to_string(m_port); }
    // The next connection, or -1 after five seconds.
    int Accept(bool non_blocking = false);
    // Stops listening: connecting to the port is refused from now on.
    void Close();
    int fd() const { return m_fd; }

  private:
    int m_fd = -1;
    int m_port = 0;
};

// "127.0.0.1:PORT" of a port that nobody listens on: connecting is refused.
std::string RefusedAddress();

// What a plain socket received within a short while, until expected bytes are there.
std::string Received(int fd, size_t expected);

inline constexpr size_t kEverything = std::numeric_limits<size_t>::max();

// The far end of one connection of a network port.
class Peer {
  public:
    virtual ~Peer() = default;
    virtual std::string Address() const = 0;
    // Takes the port's connection (a TLS server: and has shaken hands); false when none came or the
    // handshake failed.
    virtual bool Accept() = 0;
    // Sends all of it.
    virtual void Send(const std::string& bytes) = 0;
    // What arrived from the port until expected bytes are there, the connection ended or two seconds
    // passed; "" when no connection was accepted.
    virtual std::string Received(size_t expected = kEverything) = 0;
    // Waits up to five seconds for the port to end the connection.
    virtual bool SeesTheEnd() = 0;
    // Ends the connection: orderly (the end of the stream, a TLS close notice), or broken (a reset,
    // a TLS session dropped without a word).
    virtual void End(bool orderly) = 0;
};

// A serial device server: a plain socket.
class TcpPeer final : public Peer {
  public:
    ~TcpPeer() override;
    std::string Address() const override { return m_listener.Address(); }
    bool Accept() override;
    void Send(const std::string& bytes) override;
    std::string Received(size_t expected = kEverything) override;
    bool SeesTheEnd() override;
    void End(bool orderly) override;

  private:
    Listener m_listener;
    int m_fd = -1;
};

// A modem gateway: a TLS server with the certificate (and, when files.ca is set, asking for a client
// certificate from those CAs). It waits for the connection and shakes hands from the start, as the
// port's opening needs the handshake done.
class TlsPeer final : public Peer {
  public:
    explicit TlsPeer(const TlsFiles& files);
    ~TlsPeer() override;
    std::string Address() const override { return m_listener.Address(); }
    std::string Port() const { return m_listener.Port(); }
    bool Accept() override;
    void Send(const std::string& bytes) override;
    std::string Received(size_t expected = kEverything) override;
    bool SeesTheEnd() override;
    void End(bool orderly) override;

  private:
    bool Handshake();
    // Waits for what the last call that would block wants, at most the milliseconds given.
    void AwaitSession(int ms);

    Listener m_listener;
    std::shared_ptr<TlsContext> m_context;
    std::unique_ptr<TlsSession> m_session;
    std::atomic<bool> m_stop{false};
    bool m_done = false;
    std::thread m_handshake;
};

}  // namespace krx::test
