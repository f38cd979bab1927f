/*
 * Exercises the store that keeps a desk's signing key pair and decides which public keys it
 * trusts. LoadOrCreate makes the pair on first use and reads it back afterwards; the public file
 * it leaves is plain text that ParseKeyText reads and another desk can copy into its trusted
 * folder. Each test works in its own temporary folder, so several stores can stand for several
 * desks.
 */
#include "outside/imagecheck/KeyStore.h"

#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <thread>
#include <vector>

namespace pell::imagecheck {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& p)
{
    struct stat st {};
    // Keeps only the permission bits. A failed stat gives 0, which equals neither of the modes
    // expected below.
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(KeyStore, FirstUseMakesAPrivateKeyPairThatLaterUsesRead)
{
    TempFolder dir("keystore");
    const CKeyStore store(dir / "cfg" / "PellCapdesk");
    // Has to come before LoadOrCreate: asking for the public key of an empty store gives nothing.
    EXPECT_FALSE(store.OwnPublicKey());
    SecretKey first;
    ASSERT_TRUE(store.LoadOrCreate(first));
    EXPECT_EQ(ModeOf(store.SecretKeyFile()), 0600u);
    EXPECT_EQ(ModeOf(store.Folder()), 0700u);
    SecretKey again;
    ASSERT_TRUE(store.LoadOrCreate(again));
    EXPECT_EQ(again.Public(), first.Public());
    ASSERT_TRUE(store.OwnPublicKey());
    EXPECT_EQ(*store.OwnPublicKey(), first.Public());
    // The public key file is what another desk puts among its trusted keys.
    PublicKey published{};
    ASSERT_TRUE(ParseKeyText(ReadFileBytes(store.PublicKeyFile()), published.data(), published.size()));
    EXPECT_EQ(published, first.Public());
    // Nothing of the secret is in the public file.
    EXPECT_EQ(ReadFileBytes(store.PublicKeyFile()).find(ReadFileBytes(store.SecretKeyFile()).substr(0, 64)),
              std::string::npos);
}

TEST(KeyStore, TwoFirstUsesAtOnceAgreeOnOneKey)
{
    TempFolder dir("keystore");
    const CKeyStore store(dir / "PellCapdesk");
    std::vector<PublicKey> keys(8);
    // Not vector<bool>, which packs its elements into shared words, so that threads writing
    // neighbouring results would race.
    std::vector<int> ok(keys.size(), 0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < keys.size(); ++i)
        threads.emplace_back([&, i] {
            SecretKey k;
            ok[i] = store.LoadOrCreate(k);
            keys[i] = k.Public();
        });
    // Joining makes the threads' results visible here; nothing may read keys or ok earlier.
    for (auto& t : threads)
        t.join();
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(ok[i]);
        EXPECT_EQ(keys[i], keys[0]);
    }
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(store.Folder()))
        ++files;
    EXPECT_EQ(files, 2u);  // signing.key and signing.pub, no temporary left
}

TEST(KeyStore, AnUnreadableKeyFileIsNeverReplaced)
{
    TempFolder dir("keystore");
    const CKeyStore store(dir / "PellCapdesk");
    fs::create_directories(store.Folder());
    std::ofstream(store.SecretKeyFile()) << "not a key\n";
    SecretKey k;
    // A damaged key file makes the call fail; only a missing one leads to a new key.
    EXPECT_FALSE(store.LoadOrCreate(k));
    EXPECT_EQ(ReadFileBytes(store.SecretKeyFile()), "not a key\n");
}

TEST(KeyStore, TrustedKeysAreTheOwnKeyAndThoseInTheTrustedFolder)
{
    TempFolder dir("keystore");
    const CKeyStore store(dir / "PellCapdesk");
    const CKeyStore otherDesk(dir / "other" / "PellCapdesk");
    const CKeyStore thirdDesk(dir / "third" / "PellCapdesk");
    SecretKey own, other, third;
    ASSERT_TRUE(store.LoadOrCreate(own));
    ASSERT_TRUE(otherDesk.LoadOrCreate(other));
    ASSERT_TRUE(thirdDesk.LoadOrCreate(third));
    EXPECT_TRUE(store.IsTrusted(own.Public()));
    EXPECT_FALSE(store.IsTrusted(other.Public()));
    fs::create_directories(store.TrustedFolder());
    fs::copy_file(otherDesk.PublicKeyFile(), store.TrustedFolder() / "other.pub");
    // A text too short for a key and a subfolder lie beside the real key, and neither may keep it
    // from being found.
    std::ofstream(store.TrustedFolder() / "junk.txt") << "0123";
    fs::create_directories(store.TrustedFolder() / "sub");
    EXPECT_TRUE(store.IsTrusted(other.Public()));
    EXPECT_FALSE(store.IsTrusted(third.Public()));
}

TEST(KeyStore, KeyTexts)
{
    struct Case {
        std::string text;
        bool ok;
    };
    const std::string hex(64, 'a');
    // A key is 64 hex digits for 32 bytes: 63 or 65 digits fail, as does a "g" among them. Blanks
    // in front and a note after a blank are accepted.
    const Case cases[] = {
        {hex + "\n", true},          {"  " + hex + " desk A\n", true}, {hex.substr(1) + "\n", false},
        {hex + "a\n", false},        {std::string(63, 'a') + "g\n", false}, {"", false},
        {"\n\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PublicKey k{};
        EXPECT_EQ(ParseKeyText(c.text, k.data(), k.size()), c.ok);
        if (c.ok) {
            // Two digits make one byte, so "aa" gives 0xAA.
            EXPECT_EQ(k[0], 0xAA);
        }
    }
}

}  // namespace
}  // namespace pell::imagecheck
