#include "outside/imagecheck/KeyStore.h"

#include "outside/imagecheck/FileContent.h"
#include "platform/fs/AtomicFile.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace pell::imagecheck {

namespace fs = std::filesystem;

namespace {

// Key files are a line long; anything much larger is not one.
constexpr std::uintmax_t kMaxKeyFileBytes = 4096;

}  // namespace

PublicKey SecretKey::Public() const
{
    PublicKey pk{};
    crypto_sign_ed25519_sk_to_pk(pk.data(), bytes_.data());
    return pk;
}

// sodium_bin2hex ends its output with a zero byte, which the newline then replaces: 32 bytes
// become 64 digits and a newline, 65 characters.
std::string KeyText(const unsigned char* bytes, size_t size)
{
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.back() = '\n';
    return hex;
}

// Only the first word counts and whatever follows the next white space is ignored. The word must
// have exactly two digits per byte, so 64 for a 32-byte key.
bool ParseKeyText(std::string_view text, unsigned char* bytes, size_t size)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos)
        return false;
    size_t end = text.find_first_of(" \t\r\n", begin);
    if (end == std::string_view::npos)
        end = text.size();
    const std::string_view word = text.substr(begin, end - begin);
    size_t written = 0;
    const char* last = nullptr;
    return word.size() == size * 2 &&
           sodium_hex2bin(bytes, size, word.data(), word.size(), nullptr, &written, &last) == 0 && written == size &&
           last == word.data() + word.size();
}

fs::path CKeyStore::DefaultFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative path is passed over like an unset one; without an absolute HOME either, the
    // result is an empty path.
    if (config && *config == '/')
        return fs::path(config) / "PellCapdesk";
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return fs::path(home) / ".config" / "PellCapdesk";
    return {};
}

bool CKeyStore::LoadSecret(SecretKey& key) const
{
    const std::optional<std::string> text = ReadRegularFile(SecretKeyFile(), kMaxKeyFileBytes);
    unsigned char seed[crypto_sign_SEEDBYTES];
    if (!text || !ParseKeyText(*text, seed, sizeof seed))
        return false;
    PublicKey pk{};
    // The same seed always gives the same pair, so the seed is all that needs storing.
    const bool ok = crypto_sign_seed_keypair(pk.data(), key.Data(), seed) == 0;
    sodium_memzero(seed, sizeof seed);
    return ok;
}

bool CKeyStore::LoadOrCreate(SecretKey& key) const
{
    if (folder_.empty() || sodium_init() < 0)
        return false;
    if (LoadSecret(key))
        return true;
    std::error_code ec;
    // A key file is only ever made whole (linked into place), so one that exists
    // now but did not read a moment ago was made meanwhile by another first use:
    // its key is the one. A key file that still does not read is never replaced:
    // it may be repaired.
    if (fs::exists(SecretKeyFile(), ec))
        return LoadSecret(key);
    fs::create_directories(folder_, ec);
    fs::permissions(folder_, fs::perms::owner_all, ec);
    unsigned char seed[crypto_sign_SEEDBYTES];
    randombytes_buf(seed, sizeof seed);
    std::string text = KeyText(seed, sizeof seed);
    sodium_memzero(seed, sizeof seed);
    const bool created = CreateFileAtomically(SecretKeyFile(), text, 0600);
    const int error = errno;
    sodium_memzero(text.data(), text.size());
    if (!created && error != EEXIST)
        return false;
    // Whoever created the file first, its key is the one used from now on.
    if (!LoadSecret(key))
        return false;
    const PublicKey pk = key.Public();
    WriteFileAtomically(PublicKeyFile(), KeyText(pk.data(), pk.size()));
    return true;
}

std::optional<PublicKey> CKeyStore::OwnPublicKey() const
{
    SecretKey key;
    if (folder_.empty() || !LoadSecret(key))
        return std::nullopt;
    return key.Public();
}

bool CKeyStore::IsTrusted(const PublicKey& key) const
{
    if (folder_.empty())
        return false;
    if (const std::optional<PublicKey> own = OwnPublicKey(); own && *own == key)
        return true;
    std::error_code ec;
    // A missing or unreadable folder sets ec and ends the loop, leaving only the store's own key
    // trusted. Entries that do not parse as a key are skipped.
    for (fs::directory_iterator it(TrustedFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<std::string> text = ReadRegularFile(it->path(), kMaxKeyFileBytes);
        PublicKey trusted{};
        if (text && ParseKeyText(*text, trusted.data(), trusted.size()) && trusted == key)
            return true;
    }
    return false;
}

}  // namespace pell::imagecheck
