/*
 * Checks that a file written atomically holds either its old content or the whole new content,
 * including when the write fails part-way. Each test works in its own fresh folder, so counting
 * the folder's entries shows whether a temporary file was left behind.
 */
#include "platform/fs/AtomicFile.h"
#include "tests/support/FileBytes.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pell {
namespace {

class AtomicFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side out of each other's folder; the
        // removal below clears what an earlier process with the same id left.
        dir_ = std::filesystem::path(testing::TempDir()) / ("atomic_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

TEST_F(AtomicFileTest, ReplacesContentAndLeavesNoTemporaryFile)
{
    const auto file = dir_ / "a.xml";
    ASSERT_TRUE(WriteFileAtomically(file, "first"));
    ASSERT_TRUE(WriteFileAtomically(file, "second"));
    EXPECT_EQ(ReadFileBytes(file), "second");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(AtomicFileTest, AFailedWriteKeepsTheOldFile)
{
    // A file-size limit makes the write fail part-way, as a full disk does, and it
    // applies to root too.
    const auto file = dir_ / "a.xml";
    ASSERT_TRUE(WriteFileAtomically(file, "old settings"));
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process; ignored, it lets the oversized write return an error
    // instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowering just the soft limit lets it be raised again without privileges. The 4096 new bytes
    // exceed 16.
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = WriteFileAtomically(file, std::string(4096, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadFileBytes(file), "old settings");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);  // temporary removed
}

TEST_F(AtomicFileTest, MissingFolderFails)
{
    EXPECT_FALSE(WriteFileAtomically(dir_ / "no" / "such" / "file", "x"));
}

TEST_F(AtomicFileTest, CreatingWritesTheWholeFileWithItsModeAndNeverReplaces)
{
    const auto file = dir_ / "key";
    ASSERT_TRUE(CreateFileAtomically(file, "secret", 0600));
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Nothing may run between this call and the errno check that could overwrite errno.
    EXPECT_FALSE(CreateFileAtomically(file, "other", 0600));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadFileBytes(file), "secret");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

}  // namespace
}  // namespace pell
