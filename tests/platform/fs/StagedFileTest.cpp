/*
 * Exercises staged writes on real files: content goes in through Open and Write, and the target
 * shows it once Commit succeeds. Each test works in its own TempFolder or on a device node, then
 * looks at bytes, mode, links and the folder listing. The listing matters as much as the content,
 * since a leftover temporary file would appear there. The last test covers the path checks, which
 * answer with an empty string when there is no problem.
 */
#include "platform/fs/PathProblems.h"
#include "platform/fs/StagedFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace pell {
namespace {

namespace fs = std::filesystem;

// Sorted because directory_iterator promises no order.
std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Follows links and returns the file type along with the permission bits, so callers mask with
// 07777 or use S_ISCHR. If stat fails, the zeroed struct yields 0 and the expectation reports the
// path.
mode_t Mode(const fs::path& file)
{
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return st.st_mode;
}

TEST(StagedFile, TheTargetChangesOnlyWhenCommitted)
{
    TempFolder folder;
    const fs::path file = folder / "page.jpg";
    ASSERT_TRUE(WriteFileStaged(file, "old"));
    ::chmod(file.c_str(), 0640);

    CStagedFile staged;
    ASSERT_TRUE(staged.Open(file));
    ASSERT_TRUE(staged.Write("new content"));
    EXPECT_EQ(ReadFileBytes(file), "old") << "nothing reaches the target before Commit";
    ASSERT_TRUE(staged.Commit());
    EXPECT_EQ(ReadFileBytes(file), "new content");
    EXPECT_EQ(Mode(file) & 07777, 0640u) << "a replaced file keeps its permissions";
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"page.jpg"});

    {
        // The inner scope runs the destructor before the folder is listed below, so an abandoned
        // write has to remove its own temporary file.
        CStagedFile dropped;
        ASSERT_TRUE(dropped.Open(file));
        ASSERT_TRUE(dropped.Write("half"));
    }  // destroyed without Commit
    CStagedFile failed;
    ASSERT_TRUE(failed.Open(file));
    failed.Write("broken");
    // An error reported from outside makes the later Commit refuse and is what Error returns, even
    // though bytes were already written.
    failed.Fail(ENOSPC);
    EXPECT_FALSE(failed.Commit());
    EXPECT_EQ(failed.Error(), ENOSPC);
    EXPECT_EQ(ReadFileBytes(file), "new content");
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"page.jpg"}) << "no temporary file is left";
}

TEST(StagedFile, ALinkKeepsPointingAtTheReplacedFile)
{
    TempFolder folder;
    ASSERT_TRUE(WriteFileStaged(folder / "real.tif", "old"));
    fs::create_symlink(folder / "real.tif", folder / "link.tif");
    ASSERT_TRUE(WriteFileStaged(folder / "link.tif", "new"));
    // Renaming a new file over the link's own name would turn the link into a regular file and
    // leave real.tif with the old bytes.
    EXPECT_TRUE(fs::is_symlink(folder / "link.tif"));
    EXPECT_EQ(ReadFileBytes(folder / "real.tif"), "new");
}

TEST(StagedFile, DevicesAreWrittenInPlaceAndStayDevices)
{
    for (const char* device : {"/dev/null", "/dev/full"}) {
        SCOPED_TRACE(device);
        if (!fs::exists(device))
            continue;
        CStagedFile staged;
        ASSERT_TRUE(staged.Open(device));
        EXPECT_TRUE(staged.InPlace());
        // /dev/full answers writes with ENOSPC. The failure may surface in Write or in Commit, so
        // the two are judged together.
        const bool written = staged.Write("bytes") && staged.Commit();
        EXPECT_EQ(written, std::string(device) == "/dev/null");
        if (!written)
            EXPECT_EQ(staged.Error(), ENOSPC);
        EXPECT_TRUE(S_ISCHR(Mode(device))) << "never renamed over or removed";
    }
}

TEST(StagedFile, FailuresGiveTheirCause)
{
    TempFolder folder;
    WriteFileStaged(folder / "plain", "x");
    struct Case {
        fs::path target;
        int error;
    };
    // In order: the parent does not exist, the parent is a regular file, and the target is itself
    // a folder.
    const Case cases[] = {
        {folder / "missing" / "file", ENOENT},
        {folder / "plain" / "file", ENOTDIR},
        {folder.Path(), EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        CStagedFile staged;
        EXPECT_FALSE(staged.Open(c.target));
        EXPECT_EQ(staged.Error(), c.error);
        EXPECT_FALSE(WriteFileStaged(c.target, "x"));
        // errno is read straight after the call, before another library call can overwrite it.
        EXPECT_EQ(errno, c.error);
    }
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"plain"});
}

TEST(PathProblems, ReadableFilesFoldersAndSameFiles)
{
    TempFolder folder;
    WriteFileStaged(folder / "a.jpg", "x");
    WriteFileStaged(folder / "b.jpg", "x");
    fs::create_hard_link(folder / "a.jpg", folder / "hard.jpg");
    fs::create_symlink(folder / "a.jpg", folder / "soft.jpg");
    fs::create_directory(folder / "sub");

    EXPECT_EQ(ReadableFileProblem(folder / "a.jpg"), "");
    EXPECT_EQ(ReadableFileProblem(folder / "sub"), "it is a folder");
    EXPECT_EQ(ReadableFileProblem(folder / "none.jpg"), ErrorText(ENOENT));
    EXPECT_EQ(ReadableFileProblem("/dev/null"), "it is not a regular file");
    EXPECT_EQ(WritableFolderProblem(folder / "sub"), "");
    EXPECT_EQ(WritableFolderProblem(folder / "a.jpg"), "it is not a folder");
    EXPECT_EQ(WritableFolderProblem(folder / "none"), ErrorText(ENOENT));

    EXPECT_TRUE(IsSameFile(folder / "a.jpg", folder / "hard.jpg"));
    EXPECT_TRUE(IsSameFile(folder / "a.jpg", folder / "soft.jpg"));
    // The system resolves ".." through sub, so that folder has to exist for this path to reach
    // a.jpg.
    EXPECT_TRUE(IsSameFile(folder / "a.jpg", folder / "sub" / ".." / "a.jpg"));
    EXPECT_FALSE(IsSameFile(folder / "a.jpg", folder / "b.jpg")) << "equal content is not the same file";
    EXPECT_FALSE(IsSameFile(folder / "a.jpg", folder / "none.jpg"));
}

}  // namespace
}  // namespace pell
