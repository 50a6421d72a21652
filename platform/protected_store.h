// The per-user protection of the stored account password: a secret box whose
// key only this user on this machine can rebuild.
//
// Protected form: upper-case hexadecimal digits, two per byte, of the 24-byte
// nonce followed by the libsodium crypto_secretbox (16-byte tag, then the
// ciphertext); the empty text stands for the empty password. The box key is
// crypto_generichash (32 bytes) keyed with the 32 random bytes of the key file
// "password.key", over the machine id (first line of /etc/machine-id, empty
// when unreadable) and the numeric user id. The key file lives in
// $XDG_CONFIG_HOME/wexonda/ (else ~/.config/wexonda/), is created 0600 on the
// first protection and is refused when it is not a plain file owned by the
// user or when group or others have any access to it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

struct ProtectedText {
    bool ok = false;
    std::string text;   // the result; empty when !ok
    std::string error;  // why it failed, never holding the text itself
};

class ProtectedStore {
public:
    // The default key folder and /etc/machine-id.
    ProtectedStore();
    explicit ProtectedStore(std::filesystem::path keyDirectory,
                            std::filesystem::path machineIdFile = "/etc/machine-id");

    // $XDG_CONFIG_HOME/wexonda (when set and absolute), else
    // $HOME/.config/wexonda; empty when neither can be found.
    static std::filesystem::path DefaultKeyDirectory();

    const std::filesystem::path& KeyDirectory() const { return keyDirectory_; }

    // Clear bytes to the protected form; creates the key file when missing.
    ProtectedText Protect(std::string_view clear) const;

    // The protected form back to the clear bytes; never creates a key file.
    ProtectedText Unprotect(std::string_view protectedHex) const;

private:
    std::filesystem::path keyDirectory_;
    std::filesystem::path machineIdFile_;
};

}  // namespace platform
