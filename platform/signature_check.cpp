// The publisher's signature check over libsodium's Ed25519.
#include "platform/signature_check.h"

#include <sodium.h>

namespace platform {

namespace {

// One hex digit's value, 0 to 15; -1 for any other character, which makes the whole key text
// invalid.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::array<unsigned char, kSignerKeyBytes>> SignerKeyFromHex(std::string_view hex)
{
    // Exactly two digits per byte, 64 characters for 32 bytes: a "0x" prefix, blanks or a trailing
    // newline change the size and fail here.
    if (hex.size() != 2 * kSignerKeyBytes) return std::nullopt;
    std::array<unsigned char, kSignerKeyBytes> key{};
    for (std::size_t i = 0; i < kSignerKeyBytes; ++i) {
        const int high = hexValue(hex[2 * i]);
        const int low = hexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        // High digit first: "a7" gives 10 * 16 + 7 = 167.
        key[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return key;
}

bool SignatureCheck(std::string_view message, std::string_view signature, std::string_view signerHex)
{
    if (signature.size() != kSignatureBytes) return false;
    const std::optional<std::array<unsigned char, kSignerKeyBytes>> key = SignerKeyFromHex(signerHex);
    if (!key) return false;
    // libsodium must be initialized before any use; sodium_init may be called again, and only a
    // negative result means it cannot work.
    if (sodium_init() < 0) return false;
    static_assert(kSignatureBytes == crypto_sign_BYTES && kSignerKeyBytes == crypto_sign_PUBLICKEYBYTES);
    // The call returns 0 only for a valid signature of exactly these message bytes under this key.
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.data()),
                                       reinterpret_cast<const unsigned char*>(message.data()),
                                       static_cast<unsigned long long>(message.size()), key->data()) == 0;
}

}  // namespace platform
