#include "cardtool/core/CommandLine.h"
#include "cardtool/core/FontMatch.h"
#include "cardtool/core/SingleInstanceLock.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace pell::cardtool {
namespace {

TEST(CommandLine, ArgumentsJoinIntoOnePath)
{
    const char* none[] = {"Cardix"};
    const char* one[] = {"Cardix", "/home/a/pic.jpg"};
    const char* split[] = {"Cardix", "/home/a/My", "Pictures/pic", "1.jpg"};
    EXPECT_EQ(JoinCommandLine(1, none), "");
    EXPECT_EQ(JoinCommandLine(2, one), "/home/a/pic.jpg");
    EXPECT_EQ(JoinCommandLine(4, split), "/home/a/My Pictures/pic 1.jpg");
}

class SingleInstanceLockTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        saved_ = old ? old : "";
        hadRuntime_ = old != nullptr;
        dir_ = std::filesystem::path(testing::TempDir()) / ("instance_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadRuntime_)
            ::setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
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
        CSingleInstanceLock second("Cardix");
        EXPECT_FALSE(second.TryAcquire());
        EXPECT_FALSE(second.IsHeld());
        CSingleInstanceLock other("Other");
        EXPECT_TRUE(other.TryAcquire());
    }
    CSingleInstanceLock later("Cardix");
    EXPECT_TRUE(later.TryAcquire());
}

TEST_F(SingleInstanceLockTest, FallbackFolderMustBeThePrivateFolderOfTheUser)
{
    ::unsetenv("XDG_RUNTIME_DIR");
    const std::filesystem::path fallback = "/tmp/cardix-" + std::to_string(::getuid());
    const bool existed = std::filesystem::exists(fallback);
    EXPECT_EQ(CSingleInstanceLock::RuntimeFolder(), fallback);
    struct stat st {};
    ASSERT_EQ(::lstat(fallback.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
    if (!existed) {
        // A folder others may enter could be used to pose as the first instance.
        ::chmod(fallback.c_str(), 0755);
        EXPECT_EQ(CSingleInstanceLock::RuntimeFolder(), std::filesystem::path());
        std::filesystem::remove(fallback);
    }
}

TEST(FontMatch, WindowsChineseFaceMapsToAnInstalledChineseFace)
{
    const std::string family = MatchChineseFamily("微软雅黑");
    ASSERT_FALSE(family.empty());
    // The face found covers Simplified Chinese.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>((family + ":lang=zh-cn").c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    EXPECT_GT(fonts->nfont, 0) << family;
    FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    EXPECT_EQ(MatchChineseFamily("No Such Face Anywhere"), MatchChineseFamily("sans-serif"));
}

}  // namespace
}  // namespace pell::cardtool
