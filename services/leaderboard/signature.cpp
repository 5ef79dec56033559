// HMAC over OpenSSL.
#include "services/leaderboard/signature.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace leaderboard {

// Joins a request's parts into one text, turns a text into a hex HMAC-SHA256 and compares two such
// results. Signer and checker must join the same parts in the same order, or their results differ.
std::string signedText(const std::string& method, const std::string& path, const std::string& timestamp,
                       const std::string& nonce, const std::string& body) {
    return method + "\n" + path + "\n" + timestamp + "\n" + nonce + "\n" + body;
}

std::string sign(const std::string& secret, const std::string& text) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()), reinterpret_cast<const unsigned char*>(text.data()),
         text.size(), mac, &len);
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Two digits a byte, high half first: 0xAF gives "af".
    for (unsigned int i = 0; i < len; ++i) {
        out.push_back(digits[mac[i] >> 4]);
        out.push_back(digits[mac[i] & 15]);
    }
    return out;
}

bool sameSignature(const std::string& a, const std::string& b) {
    // The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both buffers.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace leaderboard
