// TLS on a connected socket, through OpenSSL behind two small owners: a TlsContext holds what the
// end trusts and which certificate it shows, a TlsSession is one connection. Both ends of the
// gateway use it: the access program's port (the client) and krx-bureau's gateway (the server).
//
// The socket is non-blocking. Reads and writes never wait; a handshake waits on the socket in
// poll() until it is done or its time is up. A client checks the server's certificate against the
// trusted CAs and the host name it asked for (sent as SNI); a refusal says why in plain words and
// happens before any application data has been sent.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/ports/stream_io.hpp"

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace krx {

struct TlsFiles {
    // PEM file of the CA certificates that are trusted ("" = the system's trust store). On a
    // server: the CAs a client certificate must come from ("" = no client certificate asked for).
    std::string ca;
    // PEM file of this end's certificate chain ("" = none; a server needs one).
    std::string cert;
    // PEM file of its private key ("" = in the certificate file).
    std::string key;
};

class TlsContext {
  public:
    // TLS 1.2 or later. Nothing, with the reason in why, when a file cannot be used.
    static std::shared_ptr<TlsContext> Client(const TlsFiles& files, std::string& why);
    static std::shared_ptr<TlsContext> Server(const TlsFiles& files, std::string& why);
    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    SSL_CTX* get() const { return m_ctx; }

  private:
    explicit TlsContext(SSL_CTX* ctx) : m_ctx(ctx) {}
    SSL_CTX* m_ctx;
};

// How long a client waits after its handshake for the verdict of a server that asked for its
// certificate.
inline constexpr double kCertificateVerdictWait = 1.0;

// What a handshake came to.
enum class TlsHandshake {
    Done,
    // The peer's certificate is refused, or the peer refuses ours (client side); the reason says
    // why in plain words.
    Refused,
    // Anything else: a peer that is not speaking TLS, a protocol or a client certificate the
    // other end will not take, a connection that broke or a handshake that took too long.
    Failed,
};

// What a read or a write came to; on WouldBlock, poll the socket for WantedEvents().
using TlsIo = StreamIo;

class TlsSession {
  public:
    // Takes the connected, non-blocking socket and closes it at the end.
    TlsSession(std::shared_ptr<TlsContext> context, int fd);
    // Tells the peer the session ends (without waiting for its answer) and closes the socket.
    ~TlsSession();
    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;

    int fd() const { return m_fd; }

    // Client side: asks for host (a name, or an IP address, which is then what the certificate must
    // hold) and checks the server's certificate. Waits at most timeout seconds in all, and gives up
    // sooner when the server has sent nothing for silence seconds (a gateway that took the
    // connection and never answers).
    TlsHandshake Connect(const std::string& host, double timeout, std::string& reason);
    TlsHandshake Connect(const std::string& host, double timeout, double silence, std::string& reason);
    // Server side; a client certificate is checked when the context asks for one.
    TlsHandshake Accept(double timeout, std::string& reason);

    // Takes at most n received bytes into buf; got says how many. Never waits.
    TlsIo Read(char* buf, size_t n, size_t& got);
    // Sends at most n bytes of buf; done says how many. Never waits.
    TlsIo Write(const char* buf, size_t n, size_t& done);
    // The poll() events the last WouldBlock waits for.
    short WantedEvents() const { return m_wanted; }
    // The last failure, in the library's words.
    const std::string& error() const { return m_error; }

  private:
    TlsHandshake Handshake(double timeout, double silence, std::string& reason);
    TlsHandshake AwaitCertificateVerdict(double timeout, std::string& reason);
    // Answers a failed call: WouldBlock or Closed, remembering why.
    TlsIo Failed(int result);

    std::shared_ptr<TlsContext> m_context;
    SSL* m_ssl = nullptr;
    int m_fd;
    short m_wanted = 0;
    // The session broke: no close notice may be sent.
    bool m_broken = false;
    // The server asked for this end's certificate during the handshake.
    bool m_certificate_asked = false;
    std::string m_error;
};

// "certificate not trusted", "certificate is for another host", "certificate expired", ... for an
// X509 verification result.
std::string CertificateRefusal(long verify_result);

}  // namespace krx
