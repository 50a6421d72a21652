// The password protection: key file handling, key derivation and the secret
// box, all over libsodium.
#include "platform/protected_store.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

namespace {

constexpr const char* kKeyFileName = "password.key";
// Sizes from libsodium's secretbox. A sealed value is the nonce followed by what
// crypto_secretbox_easy writes (tag, then ciphertext), so it is never shorter than kNonceBytes +
// kTagBytes.
constexpr std::size_t kKeyBytes = crypto_secretbox_KEYBYTES;
constexpr std::size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr std::size_t kTagBytes = crypto_secretbox_MACBYTES;
// A machine id is 33 bytes; anything longer is not one.
constexpr std::size_t kMaxMachineIdBytes = 256;

using Key = std::array<unsigned char, kKeyBytes>;

// Wipes a key however the function that holds it is left.
struct KeyWiper {
    // A reference to the key. Declared after its key, the wiper is destroyed first, so the zeroing
    // runs on every return path while the key still exists.
    Key& key;
    ~KeyWiper() { sodium_memzero(key.data(), key.size()); }
};

// Leaves ok false and text empty, so a failed result never carries partial output.
ProtectedText failure(std::string why)
{
    ProtectedText result;
    result.error = std::move(why);
    return result;
}

// Loops over short reads and retries after EINTR. An error or an early end of file gives false: a
// 20-byte file asked for 32 bytes reads 20, then gets 0 and fails.
bool readExactly(int fd, unsigned char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// Like readExactly. A write of zero bytes also counts as failure, so the loop cannot spin forever.
bool writeExactly(int fd, const unsigned char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t put = ::write(fd, data, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// Missing is the only state Protect answers by creating a file; Refused stops both Protect and
// Unprotect.
enum class KeyFileState { Ok, Missing, Refused };

// Reads the key file, refusing one that another user could have read or
// planted. error says why when the state is not Ok.
KeyFileState readKeyFile(const std::filesystem::path& file, Key& key, std::string& error)
{
    // O_NOFOLLOW makes a symbolic link at the key path fail to open. Its errno is not ENOENT, so
    // it ends as Refused, not Missing.
    int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            error = "no key file";
            return KeyFileState::Missing;
        }
        error = "the key file cannot be opened";
        return KeyFileState::Refused;
    }
    struct stat info {};
    KeyFileState state = KeyFileState::Ok;
    // fstat works on the descriptor already open, so the checks apply to the very file that is
    // read, not to a path that could change meanwhile. The first failing check sets the error.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "the key file is not a plain file";
        state = KeyFileState::Refused;
    } else if (info.st_uid != ::geteuid()) {
        error = "the key file belongs to another user";
        state = KeyFileState::Refused;
    } else if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        error = "the key file is open to other users";
        state = KeyFileState::Refused;
    } else if (info.st_size != static_cast<off_t>(kKeyBytes) || !readExactly(fd, key.data(), key.size())) {
        error = "the key file is damaged";
        state = KeyFileState::Refused;
    }
    ::close(fd);
    return state;
}

// Creates the key file with fresh random bytes. The bytes are written to a
// private temporary file first and linked into place, so no reader ever sees
// half a key and a key made meanwhile by another process is kept.
bool createKeyFile(const std::filesystem::path& directory, std::string& error)
{
    std::error_code ignored;
    // Errors creating the parent folders are ignored here; the mkdir below reports them. An
    // existing key folder is accepted and its mode is left unchanged.
    std::filesystem::create_directories(directory.parent_path(), ignored);
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "the key folder cannot be created";
        return false;
    }
    // mkstemp rewrites the XXXXXX in place, so it needs a writable, nul-terminated buffer rather
    // than the string's own storage.
    std::string pattern = (directory / "password.key.XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = "the key file cannot be created";
        return false;
    }
    Key key{};
    KeyWiper wiper{key};
    randombytes_buf(key.data(), key.size());
    // The && chain stops at the first failing step, but the descriptor is always closed. A failed
    // close also fails the creation.
    bool ok = ::fchmod(fd, 0600) == 0 && writeExactly(fd, key.data(), key.size()) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    const std::filesystem::path target = directory / kKeyFileName;
    // link never replaces an existing file. EEXIST means another process placed a key first; that
    // counts as success, and the caller rereads whichever key is there.
    if (ok && ::link(name.data(), target.c_str()) != 0 && errno != EEXIST) ok = false;
    ::unlink(name.data());
    if (!ok) {
        error = "the key file cannot be created";
        return false;
    }
    // Syncs the folder so the new link is recorded. A failure here is ignored because the key is
    // already in place.
    int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Reads once, up to kMaxMachineIdBytes, and keeps the text before the first CR or LF. An open
// failure, read failure or empty file gives an empty id, and derivation goes on with it.
std::string machineId(const std::filesystem::path& file)
{
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text(kMaxMachineIdBytes, '\0');
    ssize_t got;
    do {
        got = ::read(fd, text.data(), text.size());
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    if (got <= 0) return {};
    text.resize(static_cast<std::size_t>(got));
    std::size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos) text.resize(end);
    return text;
}

// The box key: the key file's bytes mixed with this machine and this user, so
// that a copied key file alone opens nothing elsewhere.
void deriveBoxKey(const Key& fileKey, const std::filesystem::path& machineIdFile, Key& boxKey)
{
    // The context is a fixed label line, the machine id, a newline and the decimal effective user
    // id; for user 1000 it ends in "\n1000". Changing any part makes every stored value
    // unopenable.
    std::string context = "wexonda password\n";
    context += machineId(machineIdFile);
    context += '\n';
    context += std::to_string(static_cast<unsigned long>(::geteuid()));
    crypto_generichash(boxKey.data(), boxKey.size(), reinterpret_cast<const unsigned char*>(context.data()),
                       context.size(), fileKey.data(), fileKey.size());
}

// Two digits per byte, high nibble first: the byte 0x3C becomes "3C".
std::string upperHex(const std::vector<unsigned char>& bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

// Both cases are accepted, so lower-case text also decodes. -1 marks any other character.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Odd lengths are rejected ("3C7" fails), and so is any non-hex character; "3C" gives the single
// byte 60.
bool fromHex(std::string_view text, std::vector<unsigned char>& bytes)
{
    if (text.size() % 2 != 0) return false;
    bytes.clear();
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        int high = hexValue(text[i]);
        int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) return false;
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return true;
}

}  // namespace

ProtectedStore::ProtectedStore() : ProtectedStore(DefaultKeyDirectory()) {}

ProtectedStore::ProtectedStore(std::filesystem::path keyDirectory, std::filesystem::path machineIdFile)
    : keyDirectory_(std::move(keyDirectory)), machineIdFile_(std::move(machineIdFile))
{
}

std::filesystem::path ProtectedStore::DefaultKeyDirectory()
{
    // Only absolute values are used. A relative or empty variable falls through to the next
    // choice.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') return std::filesystem::path(config) / "wexonda";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::filesystem::path(home) / ".config" / "wexonda";
    return {};
}

ProtectedText ProtectedStore::Protect(std::string_view clear) const
{
    // The empty password maps to the empty text without touching the key file. Unprotect maps it
    // back, so the pair round-trips.
    if (clear.empty()) return ProtectedText{true, {}, {}};
    // sodium_init gives 0 on the first call and 1 on later ones; only a negative value is a
    // failure.
    if (sodium_init() < 0) return failure("the cryptography library cannot start");
    if (keyDirectory_.empty()) return failure("no key folder");

    const std::filesystem::path file = keyDirectory_ / kKeyFileName;
    Key fileKey{};
    KeyWiper fileKeyWiper{fileKey};
    std::string error;
    KeyFileState state = readKeyFile(file, fileKey, error);
    // After creation the file is read again, so the new key, or one another process linked first,
    // passes the same ownership and mode checks.
    if (state == KeyFileState::Missing) {
        if (!createKeyFile(keyDirectory_, error)) return failure(error);
        state = readKeyFile(file, fileKey, error);
    }
    if (state != KeyFileState::Ok) return failure(error);

    Key boxKey{};
    KeyWiper boxKeyWiper{boxKey};
    deriveBoxKey(fileKey, machineIdFile_, boxKey);

    // 24 + 16 + n bytes: a 5-byte password gives 45 bytes, which is 90 hex digits.
    std::vector<unsigned char> sealed(kNonceBytes + kTagBytes + clear.size());
    // A fresh random nonce on each call, so protecting the same password twice gives different
    // texts.
    randombytes_buf(sealed.data(), kNonceBytes);
    crypto_secretbox_easy(sealed.data() + kNonceBytes, reinterpret_cast<const unsigned char*>(clear.data()),
                          clear.size(), sealed.data(), boxKey.data());
    return ProtectedText{true, upperHex(sealed), {}};
}

ProtectedText ProtectedStore::Unprotect(std::string_view protectedHex) const
{
    if (protectedHex.empty()) return ProtectedText{true, {}, {}};
    std::vector<unsigned char> sealed;
    // Checking the length first keeps the subtractions below from wrapping: 40 bytes gives a
    // clearSize of 0.
    if (!fromHex(protectedHex, sealed) || sealed.size() < kNonceBytes + kTagBytes) {
        return failure("the stored value is damaged");
    }
    if (sodium_init() < 0) return failure("the cryptography library cannot start");
    if (keyDirectory_.empty()) return failure("no key folder");

    Key fileKey{};
    KeyWiper fileKeyWiper{fileKey};
    std::string error;
    // Unlike Protect, a missing key file is a failure here, because nothing sealed before could
    // open with a new key.
    if (readKeyFile(keyDirectory_ / kKeyFileName, fileKey, error) != KeyFileState::Ok) return failure(error);

    Key boxKey{};
    KeyWiper boxKeyWiper{boxKey};
    deriveBoxKey(fileKey, machineIdFile_, boxKey);

    const std::size_t boxSize = sealed.size() - kNonceBytes;
    const std::size_t clearSize = boxSize - kTagBytes;
    // One spare byte, so that an empty box still has somewhere to open into.
    std::vector<unsigned char> clear(clearSize + 1);
    // Opening fails when the key differs (another machine, user or key file) or when the stored
    // bytes were altered; nothing of the clear text is returned then.
    if (crypto_secretbox_open_easy(clear.data(), sealed.data() + kNonceBytes, boxSize, sealed.data(),
                                   boxKey.data()) != 0) {
        return failure("the stored value does not open with this user's key");
    }
    ProtectedText result{true, std::string(clear.begin(), clear.begin() + static_cast<std::ptrdiff_t>(clearSize)), {}};
    // The clear text is copied into the result first, then the working buffer is wiped.
    sodium_memzero(clear.data(), clear.size());
    return result;
}

}  // namespace platform
