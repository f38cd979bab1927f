#pragma once
// The signing keys of one user: a key pair made on first use in the user's
// configuration folder (the secret seed in "signing.key", mode 0600, the public key
// in "signing.pub" for handing to other desks), and the folder "trusted-keys" beside
// them, whose files each hold one public key of another desk whose signatures are
// accepted. Keys are stored as 64 hexadecimal digits on one line.

#include "outside/imagecheck/SignatureBlock.h"

#include <sodium.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace pell::imagecheck {

// The secret half of a key pair in libsodium's layout (seed followed by the public
// key); wiped when it goes out of scope.
class SecretKey {
public:
    SecretKey() = default;
    ~SecretKey() { sodium_memzero(bytes_.data(), bytes_.size()); }
    SecretKey(const SecretKey&) = delete;
    SecretKey& operator=(const SecretKey&) = delete;
    unsigned char* Data() { return bytes_.data(); }
    const unsigned char* Data() const { return bytes_.data(); }
    PublicKey Public() const;

private:
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> bytes_{};
};

class CKeyStore {
public:
    // $XDG_CONFIG_HOME/PellCapdesk when that variable holds an absolute path, else
    // $HOME/.config/PellCapdesk; empty when neither is known.
    static std::filesystem::path DefaultFolder();

    explicit CKeyStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The user's key pair, made and stored when there is none yet (two processes
    // doing so at once end up with the same one). False when it cannot be read or made.
    bool LoadOrCreate(SecretKey& key) const;
    // The user's own public key, from the stored secret key; nothing when none exists.
    std::optional<PublicKey> OwnPublicKey() const;
    // The user's own key or a key in the trusted-keys folder.
    bool IsTrusted(const PublicKey& key) const;

    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path SecretKeyFile() const { return folder_ / "signing.key"; }
    std::filesystem::path PublicKeyFile() const { return folder_ / "signing.pub"; }
    std::filesystem::path TrustedFolder() const { return folder_ / "trusted-keys"; }

private:
    bool LoadSecret(SecretKey& key) const;

    std::filesystem::path folder_;
};

// 64 hexadecimal digits, then a line break.
std::string KeyText(const unsigned char* bytes, size_t size);
// The first word of `text` as a key of `size` bytes written in hexadecimal; false
// unless it is exactly that.
bool ParseKeyText(std::string_view text, unsigned char* bytes, size_t size);

}  // namespace pell::imagecheck
