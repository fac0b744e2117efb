// The TLS library is loaded when a tls: port or the inquiry ledger's keyed hash first needs it, not
// when the program starts: linked in, its relocations and start-up would cost every program about
// 1.5 MB of memory at the menu, where no call has been made yet. The functions tls_session.cpp and
// the ledger call are defined here under their own names and hand each call on to the library
// (libssl, and libcrypto, which comes with it), which is opened on the first one. Without the library every
// call fails (a null, a zero) and the error queue holds one error, that the library cannot be loaded and why.
#include <dlfcn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <string>
#include <utility>

#ifndef KRX_LIBSSL
#define KRX_LIBSSL "libssl.so.3"
#endif

namespace {

struct Library {
    void* handle = nullptr;
    std::string failure;         // why it could not be loaded
    bool failure_queued = true;  // without the library: the error waits to be taken
};

Library& Loaded() {
    static Library library = [] {
        Library l;
        l.handle = ::dlopen(KRX_LIBSSL, RTLD_NOW | RTLD_LOCAL);
        if (!l.handle) {
            const char* why = ::dlerror();
            l.failure = std::string("the TLS library ") + KRX_LIBSSL + " cannot be loaded" +
                        (why ? std::string(": ") + why : "");
        }
        return l;
    }();
    return library;
}

// The library's function of that name (libcrypto's too: it comes with libssl), or nullptr.
template <typename Function>
Function Find(const char* name) {
    void* handle = Loaded().handle;
    return handle ? reinterpret_cast<Function>(::dlsym(handle, name)) : nullptr;
}

// The error code that stands for "the library could not be loaded" in the error queue.
constexpr unsigned long kNotLoaded = ~0ul;

}  // namespace

// Each call: the library's function, looked up once; without it the type's zero (failure, none).
#define KRX_ON_DEMAND(result, name, params, args)                   \
    extern "C" result name params {                                 \
        static const auto function = Find<result(*) params>(#name); \
        if (!function) return static_cast<result>(0);               \
        return function args;                                       \
    }

KRX_ON_DEMAND(const SSL_METHOD*, TLS_client_method, (void), ())
KRX_ON_DEMAND(const SSL_METHOD*, TLS_server_method, (void), ())
KRX_ON_DEMAND(SSL_CTX*, SSL_CTX_new, (const SSL_METHOD* method), (method))
KRX_ON_DEMAND(void, SSL_CTX_free, (SSL_CTX * ctx), (ctx))
KRX_ON_DEMAND(long, SSL_CTX_ctrl, (SSL_CTX * ctx, int cmd, long larg, void* parg), (ctx, cmd, larg, parg))
KRX_ON_DEMAND(uint64_t, SSL_CTX_set_options, (SSL_CTX * ctx, uint64_t op), (ctx, op))
KRX_ON_DEMAND(int, SSL_CTX_use_certificate_chain_file, (SSL_CTX * ctx, const char* file), (ctx, file))
KRX_ON_DEMAND(int, SSL_CTX_use_PrivateKey_file, (SSL_CTX * ctx, const char* file, int type),
              (ctx, file, type))
KRX_ON_DEMAND(int, SSL_CTX_check_private_key, (const SSL_CTX* ctx), (ctx))
KRX_ON_DEMAND(int, SSL_CTX_load_verify_locations, (SSL_CTX * ctx, const char* file, const char* path),
              (ctx, file, path))
KRX_ON_DEMAND(int, SSL_CTX_set_default_verify_paths, (SSL_CTX * ctx), (ctx))
KRX_ON_DEMAND(void, SSL_CTX_set_verify, (SSL_CTX * ctx, int mode, SSL_verify_cb callback),
              (ctx, mode, callback))
KRX_ON_DEMAND(SSL*, SSL_new, (SSL_CTX * ctx), (ctx))
KRX_ON_DEMAND(void, SSL_free, (SSL * ssl), (ssl))
KRX_ON_DEMAND(int, SSL_set_fd, (SSL * ssl, int fd), (ssl, fd))
KRX_ON_DEMAND(int, SSL_is_init_finished, (const SSL* ssl), (ssl))
KRX_ON_DEMAND(int, SSL_shutdown, (SSL * ssl), (ssl))
KRX_ON_DEMAND(void, SSL_set_connect_state, (SSL * ssl), (ssl))
KRX_ON_DEMAND(void, SSL_set_accept_state, (SSL * ssl), (ssl))
KRX_ON_DEMAND(X509_VERIFY_PARAM*, SSL_get0_param, (SSL * ssl), (ssl))
KRX_ON_DEMAND(long, SSL_ctrl, (SSL * ssl, int cmd, long larg, void* parg), (ssl, cmd, larg, parg))
KRX_ON_DEMAND(void, SSL_set_cert_cb, (SSL * ssl, int (*cb)(SSL*, void*), void* arg), (ssl, cb, arg))
KRX_ON_DEMAND(int, SSL_version, (const SSL* ssl), (ssl))
KRX_ON_DEMAND(int, SSL_peek_ex, (SSL * ssl, void* buf, size_t num, size_t* readbytes),
              (ssl, buf, num, readbytes))
KRX_ON_DEMAND(int, SSL_read_ex, (SSL * ssl, void* buf, size_t num, size_t* readbytes),
              (ssl, buf, num, readbytes))
KRX_ON_DEMAND(int, SSL_write_ex, (SSL * ssl, const void* buf, size_t num, size_t* written),
              (ssl, buf, num, written))
KRX_ON_DEMAND(X509*, SSL_get_certificate, (const SSL* ssl), (ssl))
KRX_ON_DEMAND(int, SSL_do_handshake, (SSL * ssl), (ssl))
KRX_ON_DEMAND(long, SSL_get_verify_result, (const SSL* ssl), (ssl))
KRX_ON_DEMAND(int, SSL_is_server, (const SSL* ssl), (ssl))
KRX_ON_DEMAND(int, SSL_get_error, (const SSL* ssl, int ret), (ssl, ret))
KRX_ON_DEMAND(int, X509_VERIFY_PARAM_set1_ip_asc, (X509_VERIFY_PARAM * param, const char* ip), (param, ip))
KRX_ON_DEMAND(void, X509_VERIFY_PARAM_set_hostflags, (X509_VERIFY_PARAM * param, unsigned int flags),
              (param, flags))
KRX_ON_DEMAND(int, X509_VERIFY_PARAM_set1_host, (X509_VERIFY_PARAM * param, const char* name, size_t namelen),
              (param, name, namelen))

// The keyed hash of the inquiry ledger (HMAC-SHA-256).
KRX_ON_DEMAND(EVP_MAC*, EVP_MAC_fetch, (OSSL_LIB_CTX * libctx, const char* algorithm, const char* properties),
              (libctx, algorithm, properties))
KRX_ON_DEMAND(void, EVP_MAC_free, (EVP_MAC * mac), (mac))
KRX_ON_DEMAND(EVP_MAC_CTX*, EVP_MAC_CTX_new, (EVP_MAC * mac), (mac))
KRX_ON_DEMAND(void, EVP_MAC_CTX_free, (EVP_MAC_CTX * ctx), (ctx))
KRX_ON_DEMAND(int, EVP_MAC_init,
              (EVP_MAC_CTX * ctx, const unsigned char* key, size_t keylen, const OSSL_PARAM params[]),
              (ctx, key, keylen, params))
KRX_ON_DEMAND(int, EVP_MAC_update, (EVP_MAC_CTX * ctx, const unsigned char* data, size_t datalen),
              (ctx, data, datalen))
KRX_ON_DEMAND(int, EVP_MAC_final, (EVP_MAC_CTX * ctx, unsigned char* out, size_t* outl, size_t outsize),
              (ctx, out, outl, outsize))
// A parameter is a value: without the library, an empty one (which ends a list).
extern "C" OSSL_PARAM OSSL_PARAM_construct_utf8_string(const char* key, char* buf, size_t bsize) {
    static const auto function =
        Find<OSSL_PARAM (*)(const char*, char*, size_t)>("OSSL_PARAM_construct_utf8_string");
    return function ? function(key, buf, bsize) : OSSL_PARAM{};
}
extern "C" OSSL_PARAM OSSL_PARAM_construct_end(void) {
    static const auto function = Find<OSSL_PARAM (*)(void)>("OSSL_PARAM_construct_end");
    return function ? function() : OSSL_PARAM{};
}

// The error queue. Without the library it holds the one error that it cannot be loaded, again
// after every clearing: each call since has failed for that reason.
extern "C" unsigned long ERR_get_error(void) {
    Library& library = Loaded();
    if (!library.handle) return std::exchange(library.failure_queued, false) ? kNotLoaded : 0;
    static const auto function = Find<unsigned long (*)(void)>("ERR_get_error");
    return function ? function() : 0;
}

extern "C" void ERR_clear_error(void) {
    Library& library = Loaded();
    if (!library.handle) {
        library.failure_queued = true;
        return;
    }
    static const auto function = Find<void (*)(void)>("ERR_clear_error");
    if (function) function();
}

extern "C" const char* ERR_reason_error_string(unsigned long code) {
    if (code == kNotLoaded) return Loaded().failure.c_str();
    static const auto function = Find<const char* (*)(unsigned long)>("ERR_reason_error_string");
    return function ? function(code) : nullptr;
}
