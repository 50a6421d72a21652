// Ed25519 signatures of a publisher over a byte string (libsodium).
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace platform {

inline constexpr std::size_t kSignatureBytes = 64;
inline constexpr std::size_t kSignerKeyBytes = 32;

// A public key written as 64 hex digits (either case, nothing else);
// nullopt for any other text.
std::optional<std::array<unsigned char, kSignerKeyBytes>> SignerKeyFromHex(std::string_view hex);

// True when signature (64 bytes) is the signer's valid detached signature of
// message; signerHex as SignerKeyFromHex reads it. Any malformed part is false.
bool SignatureCheck(std::string_view message, std::string_view signature, std::string_view signerHex);

}  // namespace platform
