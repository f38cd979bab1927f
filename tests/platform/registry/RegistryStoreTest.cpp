/*
 * Checks how a registry store turns key paths into XML files below its root, and how named values
 * survive being written, replaced and removed there. The tests that touch the disk give the store
 * a temporary folder and mostly go through Write, Read and Remove. Where the stored form matters,
 * they look at the file or folder itself. The steps within a test build on each other, since later
 * reads depend on what earlier writes left in the same key file.
 */
#include "platform/registry/RegistryStore.h"

#include "tests/support/FileBytes.h"
#include "tests/support/PrivateUserFolders.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace pell {
namespace {

namespace fs = std::filesystem;

TEST(RegistryStore, KeyPathsNameOneFilePerKey)
{
    const CRegistryStore store("/store");
    // Slashes and backslashes are equal, and repeated, leading or trailing ones are dropped. A "."
    // or ".." part is not resolved but voids the whole path, so a key cannot climb out of the
    // store.
    struct Case {
        const char* keyPath;
        const char* file;  // empty: no key
    } cases[] = {
        {"", "/store/HKEY_CURRENT_USER.xml"},
        {"Software", "/store/HKEY_CURRENT_USER/Software.xml"},
        {"Software/Pell/PellTWAIN", "/store/HKEY_CURRENT_USER/Software/Pell/PellTWAIN.xml"},
        {"Software\\Pell\\PellTWAIN", "/store/HKEY_CURRENT_USER/Software/Pell/PellTWAIN.xml"},
        {"Software//Pell\\\\PellTWAIN/", "/store/HKEY_CURRENT_USER/Software/Pell/PellTWAIN.xml"},
        {"/Software", "/store/HKEY_CURRENT_USER/Software.xml"},
        {"Software/../../etc", ""},
        {"..", ""},
        {"Software/./Pell", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(store.KeyFile(c.keyPath).string(), c.file) << c.keyPath;
}

TEST(RegistryStore, WritesReadsAndRemovesValuesKeepingTheOthers)
{
    TempFolder root;
    const CRegistryStore store(root.Path());
    EXPECT_FALSE(store.Read("Software/Pell", "Path_TWAINDS"));  // no key
    ASSERT_TRUE(store.Write("Software/Pell", "Path_TWAINDS", "/home/ann/ds/a.ds"));
    // These characters have a meaning in XML, so the value comes back intact only if writing
    // escapes what reading unescapes.
    ASSERT_TRUE(store.Write("Software/Pell", "Other", "<&>\"x\""));
    EXPECT_FALSE(store.Read("Software/Pell", "Missing"));  // key without the value
    EXPECT_EQ(store.Read("Software\\Pell", "Path_TWAINDS"), "/home/ann/ds/a.ds");
    ASSERT_TRUE(store.Write("Software/Pell", "Path_TWAINDS", "/home/ann/ds/b.ds"));
    EXPECT_EQ(store.Read("Software/Pell", "Path_TWAINDS"), "/home/ann/ds/b.ds");
    EXPECT_EQ(store.Read("Software/Pell", "Other"), "<&>\"x\"");
    ASSERT_TRUE(store.Write("Software/Pell", "Empty", ""));
    // An empty value is still a value: unlike a missing one, it compares equal to the empty
    // string.
    EXPECT_EQ(store.Read("Software/Pell", "Empty"), "");

    EXPECT_TRUE(store.Remove("Software/Pell", "Path_TWAINDS"));
    EXPECT_FALSE(store.Read("Software/Pell", "Path_TWAINDS"));
    EXPECT_EQ(store.Read("Software/Pell", "Other"), "<&>\"x\"");
    // Removing from a key that does not exist counts as success, since the value is gone either
    // way.
    EXPECT_TRUE(store.Remove("Software/Nothing", "Path_TWAINDS"));

    const std::string text = ReadFileBytes(root / "HKEY_CURRENT_USER/Software/Pell.xml");
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u) << text;
    struct stat st {};
    ASSERT_EQ(::stat((root / "HKEY_CURRENT_USER/Software").c_str(), &st), 0);
    // The mask drops the file type bits. What remains must give access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(RegistryStore, RefusedKeysAreNeitherReadNorWritten)
{
    TempFolder root;
    const CRegistryStore store(root / "registry");
    EXPECT_FALSE(store.Write("../outside", "Value", "x"));
    EXPECT_FALSE(fs::exists(root / "outside.xml"));
    EXPECT_FALSE(store.Read("../outside", "Value"));
}

TEST(RegistryStore, AnUnreadableKeyFileReadsAsMissingAndIsReplacedOnWrite)
{
    TempFolder root;
    const CRegistryStore store(root.Path());
    fs::create_directories(root / "HKEY_CURRENT_USER");
    // The stream is a temporary, closed at the end of the statement, so the cut-off XML is on disk
    // before the store reads it.
    std::ofstream(root / "HKEY_CURRENT_USER/Broken.xml") << "<key><value name=";
    EXPECT_FALSE(store.Read("Broken", "A"));
    // Damaged content must not block the key for good: the write starts a new file in its place.
    ASSERT_TRUE(store.Write("Broken", "A", "1"));
    EXPECT_EQ(store.Read("Broken", "A"), "1");
}

TEST(RegistryStore, DefaultStoreLivesUnderTheUsersConfigFolder)
{
    // Must exist before the default store is built, because the store's root is derived from the
    // user's config folder.
    test::PrivateUserFolders user;
    EXPECT_EQ(CRegistryStore().Root(), fs::path(user.Config()) / "PellCapdesk" / "registry");
}

}  // namespace
}  // namespace pell
