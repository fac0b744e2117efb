#include "ledger/ledger_mac.hpp"

#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <initializer_list>
#include <stdexcept>
#include <string>

namespace krx {

// The context is keyed once; each hash starts again from the keyed state, which costs a copy of
// two digest states instead of hashing the key anew.
struct LedgerMac::Context {
    EVP_MAC* mac = nullptr;
    EVP_MAC_CTX* ctx = nullptr;
};

LedgerMac::LedgerMac(std::string_view key) : m_context(new Context) {
    m_context->mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (m_context->mac) m_context->ctx = EVP_MAC_CTX_new(m_context->mac);
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_end()};
    if (!m_context->ctx || EVP_MAC_init(m_context->ctx, reinterpret_cast<const unsigned char*>(key.data()),
                                        key.size(), params) != 1) {
        EVP_MAC_CTX_free(m_context->ctx);
        EVP_MAC_free(m_context->mac);
        delete m_context;
        // The reason, when there is one: the library that could not be loaded, and why.
        unsigned long error = ERR_get_error();
        const char* why = error ? ERR_reason_error_string(error) : nullptr;
        throw std::runtime_error(std::string("OpenSSL gives no HMAC-SHA-256") +
                                 (why ? ": " + std::string(why) : ""));
    }
}

LedgerMac::~LedgerMac() {
    EVP_MAC_CTX_free(m_context->ctx);  // wipes the keyed state
    EVP_MAC_free(m_context->mac);
    delete m_context;
}

std::string LedgerMac::Mac(std::string_view a, std::string_view b, std::string_view c) {
    EVP_MAC_CTX* ctx = m_context->ctx;
    unsigned char out[EVP_MAX_MD_SIZE];
    size_t length = 0;
    EVP_MAC_init(ctx, nullptr, 0, nullptr);
    for (std::string_view part : {a, b, c})
        EVP_MAC_update(ctx, reinterpret_cast<const unsigned char*>(part.data()), part.size());
    EVP_MAC_final(ctx, out, &length, sizeof out);
    static const char kHex[] = "0123456789abcdef";
    std::string hex(length * 2, '0');
    for (size_t i = 0; i < length; ++i) {
        hex[2 * i] = kHex[out[i] >> 4];
        hex[2 * i + 1] = kHex[out[i] & 15];
    }
    return hex;
}

std::string LedgerMac::Chain(std::string_view previous, std::string_view cells) {
    return Mac(previous, ",", cells);
}

std::string LedgerMac::Digest(std::string_view request_bytes) { return Mac("request\n", request_bytes, ""); }

}  // namespace krx
