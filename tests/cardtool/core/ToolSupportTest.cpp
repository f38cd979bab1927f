#include "cardtool/core/SingleInstanceLock.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace pell::cardtool {
namespace {

class SingleInstanceLockTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        saved_ = old ? old : "";
        // An unset variable and an empty one both give an empty saved_, so this flag tells
        // TearDown which to restore.
        hadRuntime_ = old != nullptr;
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadRuntime_)
            ::setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    // Must stay declared before dir_, which is initialised from it.
    TempFolder temp_{"instance"};
    const std::filesystem::path dir_ = temp_.Path();
    std::string saved_;
    bool hadRuntime_ = false;
};

TEST_F(SingleInstanceLockTest, OnlyOneHolderAtATimeAndTheLockEndsWithItsHolder)
{
    {
        CSingleInstanceLock first("Cardix");
        ASSERT_TRUE(first.TryAcquire());
        EXPECT_EQ(first.LockPath(), dir_ / "Cardix.lock");
        EXPECT_EQ(first.SocketPath(), dir_ / "Cardix.socket");
        // Both objects live in one process, so the lock has to exclude a second object and not
        // just a second process.
        CSingleInstanceLock second("Cardix");
        EXPECT_FALSE(second.TryAcquire());
        EXPECT_FALSE(second.IsHeld());
        CSingleInstanceLock other("Other");
        EXPECT_TRUE(other.TryAcquire());
    }
    CSingleInstanceLock later("Cardix");
    EXPECT_TRUE(later.TryAcquire());
}

TEST_F(SingleInstanceLockTest, RuntimeFolderOthersCanWriteToOrThatIsNotTheUsersIsNotUsed)
{
    ::unsetenv("XDG_RUNTIME_DIR");
    const std::filesystem::path fallback = CSingleInstanceLock::RuntimeFolder();
    struct Case {
        const char* what;
        mode_t mode;
        bool foreignOwner;
        bool used;
    };
    const Case cases[] = {
        {"private", 0700, false, true},
        {"others may read and enter", 0755, false, true},
        {"shared sticky folder", 01777, false, false},
        {"group may write", 0770, false, false},
        {"others may write", 0703, false, false},
        {"another user's", 0700, true, false},
    };
    for (const Case& c : cases) {
        if (c.foreignOwner && ::geteuid() != 0)
            continue;  // only the superuser can hand a folder to someone else
        const std::filesystem::path runtime = dir_ / "runtime";
        std::filesystem::create_directory(runtime);
        ASSERT_EQ(::chmod(runtime.c_str(), c.mode), 0);
        if (c.foreignOwner)
            ASSERT_EQ(::chown(runtime.c_str(), 65534, 65534), 0);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        EXPECT_EQ(CSingleInstanceLock::RuntimeFolder(), c.used ? runtime : fallback) << c.what;
        std::filesystem::remove(runtime);
    }
    // Neither a file nor a missing folder is a runtime folder either.
    std::ofstream(dir_ / "file") << "x";
    for (const char* notFolder : {"file", "missing"}) {
        ::setenv("XDG_RUNTIME_DIR", (dir_ / notFolder).c_str(), 1);
        EXPECT_EQ(CSingleInstanceLock::RuntimeFolder(), fallback) << notFolder;
    }
}

TEST_F(SingleInstanceLockTest, FallbackFolderMustBeThePrivateFolderOfTheUser)
{
    ::unsetenv("XDG_RUNTIME_DIR");
    const std::filesystem::path fallback = "/tmp/cardix-" + std::to_string(::getuid());
    // Must be asked before RuntimeFolder is called, which may create the folder.
    const bool existed = std::filesystem::exists(fallback);
    EXPECT_EQ(CSingleInstanceLock::RuntimeFolder(), fallback);
    struct stat st {};
    ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
    // The mask 077 keeps the group and other bits: mode 0700 gives 0, while 0755 would give 055.
    EXPECT_EQ(st.st_mode & 077, 0u);
    if (!existed) {
        // A folder others may enter could be used to pose as the first instance.
        ::chmod(fallback.c_str(), 0755);
        EXPECT_EQ(CSingleInstanceLock::RuntimeFolder(), std::filesystem::path());
        std::filesystem::remove(fallback);
    }
}

}  // namespace
}  // namespace pell::cardtool
