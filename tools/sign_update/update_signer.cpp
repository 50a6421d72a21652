// Signed archive making over libsodium and libarchive's zip writer.
#include "tools/sign_update/update_signer.h"

#include <archive.h>
#include <archive_entry.h>
#include <sodium.h>

#include <memory>

namespace signer {

namespace {

// Appended after the signature, so an archive is the zip, then the signature, then these eight
// bytes.
constexpr std::string_view kTrailer = "WXUPDSG1";

// Lower-case hex, two digits a byte, high nibble first; 0x3A gives "3a".
std::string toHex(const unsigned char* bytes, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < size; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return hex;
}

// libarchive's write callback: appends each chunk to the std::string passed as client data and
// reports every byte as written.
la_ssize_t appendToString(archive*, void* target, const void* data, size_t size)
{
    static_cast<std::string*>(target)->append(static_cast<const char*>(data), size);
    return static_cast<la_ssize_t>(size);
}

}  // namespace

KeyPair MakeKeyPair()
{
    // sodium_init is negative only on failure, and an empty KeyPair reports it.
    if (sodium_init() < 0) return {};
    unsigned char seed[crypto_sign_SEEDBYTES];
    randombytes_buf(seed, sizeof seed);
    // A random seed goes through KeyPairFromSeed, so both paths derive keys the same way; the seed
    // is wiped afterwards.
    KeyPair pair = KeyPairFromSeed(std::string_view(reinterpret_cast<const char*>(seed), sizeof seed));
    sodium_memzero(seed, sizeof seed);
    return pair;
}

KeyPair KeyPairFromSeed(std::string_view seed)
{
    // A seed of the wrong size gives an empty pair.
    if (sodium_init() < 0 || seed.size() != crypto_sign_SEEDBYTES) return {};
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_seed_keypair(publicKey, secretKey, reinterpret_cast<const unsigned char*>(seed.data()));
    // The secret key is kept as raw bytes and the public key as hex; the stack copy of the secret
    // is wiped once copied.
    KeyPair pair{std::string(reinterpret_cast<const char*>(secretKey), sizeof secretKey),
                 toHex(publicKey, sizeof publicKey)};
    sodium_memzero(secretKey, sizeof secretKey);
    return pair;
}

std::string PublicHexOf(std::string_view secretKey)
{
    // The public key is recovered from the secret key, which contains it.
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES || sodium_init() < 0) return {};
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_ed25519_sk_to_pk(publicKey, reinterpret_cast<const unsigned char*>(secretKey.data()));
    return toHex(publicKey, sizeof publicKey);
}

std::string BuildZip(const std::vector<ZipEntry>& entries, bool stored)
{
    std::string zip;
    // The unique_ptr frees the writer on every early return.
    std::unique_ptr<archive, int (*)(archive*)> writer(archive_write_new(), archive_write_free);
    if (!writer) return {};
    if (archive_write_set_format_zip(writer.get()) != ARCHIVE_OK) return {};
    if (archive_write_set_options(writer.get(), stored ? "zip:compression=store" : "zip:compression=deflate") !=
        ARCHIVE_OK) {
        return {};
    }
    // One byte in the last block keeps libarchive from padding the output to a block boundary, so
    // the zip ends at its own last byte and the signature can follow it directly.
    archive_write_set_bytes_in_last_block(writer.get(), 1);
    // The open and close callbacks are null; every write goes through appendToString into zip.
    if (archive_write_open2(writer.get(), &zip, nullptr, appendToString, nullptr, nullptr) != ARCHIVE_OK) return {};
    for (const ZipEntry& item : entries) {
        std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname(entry.get(), item.name.c_str());
        // A fixed modification time, so no entry carries a time taken from the run.
        archive_entry_set_mtime(entry.get(), 1190000000, 0);
        bool withData = false;
        // Only File entries write data; Symlink and Hardlink take bytes as their target path.
        switch (item.kind) {
        case EntryKind::File:
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_perm(entry.get(), 0644);
            archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.bytes.size()));
            withData = true;
            break;
        case EntryKind::Folder:
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
            archive_entry_set_perm(entry.get(), 0755);
            break;
        case EntryKind::Symlink:
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_perm(entry.get(), 0777);
            archive_entry_set_symlink(entry.get(), item.bytes.c_str());
            break;
        case EntryKind::Hardlink:
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_perm(entry.get(), 0644);
            archive_entry_set_hardlink(entry.get(), item.bytes.c_str());
            break;
        }
        if (archive_write_header(writer.get(), entry.get()) != ARCHIVE_OK) return {};
        // A short write counts as a failure; an empty file writes no data.
        if (withData && !item.bytes.empty() &&
            archive_write_data(writer.get(), item.bytes.data(), item.bytes.size()) !=
                static_cast<la_ssize_t>(item.bytes.size())) {
            return {};
        }
    }
    // Closing writes the zip's trailing directory; any failure along the way returns an empty
    // string, which callers treat as failure.
    if (archive_write_close(writer.get()) != ARCHIVE_OK) return {};
    return zip;
}

std::string SignZip(std::string_view zip, std::string_view secretKey)
{
    // A key of the wrong size or a failed init gives an empty string.
    if (secretKey.size() != crypto_sign_SECRETKEYBYTES || sodium_init() < 0) return {};
    unsigned char signature[crypto_sign_BYTES];
    // The detached signature covers every byte of the zip.
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(zip.data()), zip.size(),
                         reinterpret_cast<const unsigned char*>(secretKey.data()));
    std::string signedArchive(zip);
    signedArchive.append(reinterpret_cast<const char*>(signature), sizeof signature);
    signedArchive.append(kTrailer);
    return signedArchive;
}

}  // namespace signer
