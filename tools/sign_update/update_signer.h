// Making signed monthly archives: Ed25519 key pairs, zips of named entries
// (libarchive), and the signature and trailer appended to a zip. Test and
// publishing tooling; the program itself only checks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace signer {

struct KeyPair {
    std::string secretKey;  // 64 bytes
    std::string publicHex;  // 64 hex digits
};

// A fresh random key pair; a fixed seed of 32 bytes gives the same one every time.
KeyPair MakeKeyPair();
KeyPair KeyPairFromSeed(std::string_view seed);
// The public key of a secret key, as hex; "" when it is not 64 bytes.
std::string PublicHexOf(std::string_view secretKey);

enum class EntryKind { File, Folder, Symlink, Hardlink };

struct ZipEntry {
    std::string name;
    std::string bytes;  // the data, or a link's target
    EntryKind kind = EntryKind::File;
};

// The entries as a zip (in order, duplicates kept); stored or deflated. ""
// when libarchive refuses.
std::string BuildZip(const std::vector<ZipEntry>& entries, bool stored);

// zip, the secret key's signature of it, then the trailer.
std::string SignZip(std::string_view zip, std::string_view secretKey);

}  // namespace signer
