#include "platform/ports/tls_session.hpp"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/base/bounded_read.hpp"
#include "platform/ports/network_wait.hpp"

namespace krx {
namespace {

// "1 second", "5 seconds", "1.5 seconds".
std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g second%s", seconds, seconds == 1 ? "" : "s");
    return text;
}

// The library's words for the oldest error it queued, and the queue emptied.
std::string LibraryError(const std::string& fallback) {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return fallback;
    const char* reason = ERR_reason_error_string(code);
    return reason ? reason : fallback;
}

// Settings both ends share: no protocol older than TLS 1.2, no renegotiation (one handshake per
// connection), writes that may go out in part and be repeated from a moved buffer.
SSL_CTX* NewContext(const SSL_METHOD* method) {
    SSL_CTX* ctx = SSL_CTX_new(method);
    if (!ctx) return nullptr;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx, SSL_OP_NO_RENEGOTIATION);
    SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    return ctx;
}

// " is a FIFO, not a file" for a name that is there but no regular file, whose opening or reading
// would hold up the library; "" otherwise (a missing file the library reports in its own words).
std::string NotAFile(const std::string& path) {
    OpenedFile file(path);
    return file.kind().empty() ? "" : " is " + file.kind() + ", not a file";
}

// This end's certificate and key. "" or the reason.
std::string UseCertificate(SSL_CTX* ctx, const TlsFiles& files) {
    const std::string& key = files.key.empty() ? files.cert : files.key;
    if (std::string why = NotAFile(files.cert); !why.empty()) return "certificate " + files.cert + why;
    if (std::string why = NotAFile(key); !why.empty()) return "key " + key + why;
    if (SSL_CTX_use_certificate_chain_file(ctx, files.cert.c_str()) != 1)
        return "certificate " + files.cert + " cannot be used: " + LibraryError("not a PEM certificate");
    if (SSL_CTX_use_PrivateKey_file(ctx, key.c_str(), SSL_FILETYPE_PEM) != 1)
        return "key " + key + " cannot be used: " + LibraryError("not a PEM key");
    if (SSL_CTX_check_private_key(ctx) != 1)
        return "key " + key + " does not belong to certificate " + files.cert;
    return "";
}

std::string LoadTrusted(SSL_CTX* ctx, const std::string& ca) {
    if (std::string why = NotAFile(ca); !why.empty()) return "CA file " + ca + why;
    if (SSL_CTX_load_verify_locations(ctx, ca.c_str(), nullptr) != 1)
        return "CA file " + ca + " cannot be used: " + LibraryError("no PEM certificate in it");
    return "";
}

bool IsIpAddress(const std::string& host) {
    unsigned char buf[16];
    return ::inet_pton(AF_INET, host.c_str(), buf) == 1 || ::inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

}  // namespace

std::string CertificateRefusal(long verify_result) {
    switch (verify_result) {
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return "certificate expired";
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return "certificate not yet valid";
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return "certificate is for another host";
        default:
            return "certificate not trusted";
    }
}

std::shared_ptr<TlsContext> TlsContext::Client(const TlsFiles& files, std::string& why) {
    // The socket layer under the library writes with plain write(): a gateway that has gone away
    // reads as a lost line because SIGPIPE is ignored (process_ending.hpp).
    SSL_CTX* ctx = NewContext(TLS_client_method());
    if (!ctx) {
        why = LibraryError("TLS cannot be set up");
        return nullptr;
    }
    std::shared_ptr<TlsContext> context(new TlsContext(ctx));
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    if (files.ca.empty()) {
        if (SSL_CTX_set_default_verify_paths(ctx) != 1) why = "the system's trust store cannot be read";
    } else {
        why = LoadTrusted(ctx, files.ca);
    }
    if (why.empty() && !files.cert.empty()) why = UseCertificate(ctx, files);
    return why.empty() ? context : nullptr;
}

std::shared_ptr<TlsContext> TlsContext::Server(const TlsFiles& files, std::string& why) {
    SSL_CTX* ctx = NewContext(TLS_server_method());
    if (!ctx) {
        why = LibraryError("TLS cannot be set up");
        return nullptr;
    }
    std::shared_ptr<TlsContext> context(new TlsContext(ctx));
    why = files.cert.empty() ? "a TLS server needs a certificate" : UseCertificate(ctx, files);
    if (why.empty() && !files.ca.empty()) {
        why = LoadTrusted(ctx, files.ca);
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    }
    return why.empty() ? context : nullptr;
}

TlsContext::~TlsContext() { SSL_CTX_free(m_ctx); }

TlsSession::TlsSession(std::shared_ptr<TlsContext> context, int fd)
    : m_context(std::move(context)), m_fd(fd) {
    m_ssl = SSL_new(m_context->get());
    if (m_ssl && SSL_set_fd(m_ssl, fd) != 1) {
        SSL_free(m_ssl);
        m_ssl = nullptr;
    }
    if (!m_ssl) m_error = LibraryError("no TLS session");
}

TlsSession::~TlsSession() {
    if (m_ssl) {
        // One try: a close notice that cannot go out at once is not waited for.
        if (!m_broken && SSL_is_init_finished(m_ssl)) SSL_shutdown(m_ssl);
        ERR_clear_error();
        SSL_free(m_ssl);
    }
    // As for a raw connection: what has come in unread is read away before the close, which would
    // otherwise reset the connection and could cost the peer the last bytes written.
    ::shutdown(m_fd, SHUT_WR);
    char buf[4096];
    while (::recv(m_fd, buf, sizeof buf, MSG_DONTWAIT) > 0) {
    }
    ::close(m_fd);
}

TlsHandshake TlsSession::Connect(const std::string& host, double timeout, std::string& reason) {
    return Connect(host, timeout, timeout, reason);
}

TlsHandshake TlsSession::Connect(const std::string& host, double timeout, double silence,
                                 std::string& reason) {
    if (!m_ssl) {
        reason = m_error;
        return TlsHandshake::Failed;
    }
    SSL_set_connect_state(m_ssl);
    X509_VERIFY_PARAM* param = SSL_get0_param(m_ssl);
    if (IsIpAddress(host)) {
        X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str());  // no SNI for an address
    } else {
        SSL_set_tlsext_host_name(m_ssl, host.c_str());
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        X509_VERIFY_PARAM_set1_host(param, host.c_str(), 0);
    }
    SSL_set_cert_cb(
        m_ssl,
        [](SSL*, void* session) {
            static_cast<TlsSession*>(session)->m_certificate_asked = true;
            return 1;
        },
        this);
    double deadline = SteadySeconds() + timeout;
    TlsHandshake done = Handshake(timeout, silence, reason);
    if (done != TlsHandshake::Done || !m_certificate_asked || SSL_version(m_ssl) < TLS1_3_VERSION)
        return done;
    return AwaitCertificateVerdict(std::min(kCertificateVerdictWait, deadline - SteadySeconds()), reason);
}

// Under TLS 1.3 the client finishes its handshake before the server has judged the client's
// certificate: a gateway that asked for one gives its verdict in its first message afterwards,
// session tickets or an alert. A refusal is told as such, not as a line lost at the first command.
TlsHandshake TlsSession::AwaitCertificateVerdict(double timeout, std::string& reason) {
    pollfd p{m_fd, POLLIN, 0};
    if (timeout <= 0 || ::poll(&p, 1, PollMillis(timeout)) <= 0) return TlsHandshake::Done;
    char c = 0;
    size_t got = 0;
    ERR_clear_error();
    int rc = SSL_peek_ex(m_ssl, &c, 1, &got);
    if (rc == 1 || Failed(rc) == TlsIo::WouldBlock) return TlsHandshake::Done;
    reason = SSL_get_certificate(m_ssl) ? "the gateway refused the client certificate"
                                        : "the gateway asks for a client certificate";
    return TlsHandshake::Refused;
}

TlsHandshake TlsSession::Accept(double timeout, std::string& reason) {
    if (!m_ssl) {
        reason = m_error;
        return TlsHandshake::Failed;
    }
    SSL_set_accept_state(m_ssl);
    return Handshake(timeout, timeout, reason);
}

TlsHandshake TlsSession::Handshake(double timeout, double silence, std::string& reason) {
    const double start = SteadySeconds();
    const double deadline = start + timeout;
    double heard = start;  // when the peer last sent something
    for (;;) {
        ERR_clear_error();
        int rc = SSL_do_handshake(m_ssl);
        if (rc == 1) return TlsHandshake::Done;
        if (Failed(rc) == TlsIo::Closed) {
            long verified = SSL_get_verify_result(m_ssl);
            if (SSL_is_server(m_ssl) == 0 && verified != X509_V_OK) {
                reason = CertificateRefusal(verified);
                return TlsHandshake::Refused;
            }
            reason = "TLS handshake failed: " + m_error;
            return TlsHandshake::Failed;
        }
        double now = SteadySeconds();
        double left = std::min(deadline, heard + silence) - now;
        pollfd p{m_fd, m_wanted, 0};
        // The limit holds even while bytes keep trickling in.
        int n = left > 0 ? ::poll(&p, 1, PollMillis(left)) : 0;
        if (n > 0 && (p.revents & POLLIN)) heard = SteadySeconds();
        if (n == 0) {
            m_broken = true;
            bool quiet = heard + silence <= deadline;
            reason = quiet ? "no answer to the TLS handshake within " + Seconds(silence)
                           : "the TLS handshake took more than " + Seconds(timeout);
            return TlsHandshake::Failed;
        }
    }
}

TlsIo TlsSession::Read(char* buf, size_t n, size_t& got) {
    got = 0;
    if (!m_ssl || m_broken) return TlsIo::Closed;
    if (n == 0) return TlsIo::Ok;
    ERR_clear_error();
    int rc = SSL_read_ex(m_ssl, buf, n, &got);
    return rc == 1 ? TlsIo::Ok : Failed(rc);
}

TlsIo TlsSession::Write(const char* buf, size_t n, size_t& done) {
    done = 0;
    if (!m_ssl || m_broken) return TlsIo::Closed;
    if (n == 0) return TlsIo::Ok;
    ERR_clear_error();
    int rc = SSL_write_ex(m_ssl, buf, n, &done);
    return rc == 1 ? TlsIo::Ok : Failed(rc);
}

TlsIo TlsSession::Failed(int result) {
    switch (SSL_get_error(m_ssl, result)) {
        case SSL_ERROR_WANT_READ:
            m_wanted = POLLIN;
            return TlsIo::WouldBlock;
        case SSL_ERROR_WANT_WRITE:
            m_wanted = POLLOUT;
            return TlsIo::WouldBlock;
        case SSL_ERROR_ZERO_RETURN:
            m_error = "the peer ended the session";
            ERR_clear_error();
            return TlsIo::Closed;  // a close notice came: one may still be sent back
        case SSL_ERROR_SYSCALL:
            m_error = LibraryError("the connection broke");
            break;
        default:
            m_error = LibraryError("TLS error");
            break;
    }
    m_broken = true;
    return TlsIo::Closed;
}

}  // namespace krx
