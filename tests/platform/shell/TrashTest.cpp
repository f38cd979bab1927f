/*
 * Checks that files are moved to a trash folder with an info record beside them, and that a failed
 * move leaves the file in place. The fixture points XDG_DATA_HOME into a temporary tree, so the
 * tests normally fill a trash of their own and not the user's. MoveToTrash reports whether it
 * moved the file, where to, and otherwise an error; the tests compare that with what is on disk.
 * The last two tests may end up in a trash outside that tree and clean up there themselves.
 */
#include "platform/shell/Trash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace pell {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Passing nullopt removes the variable for the life of the object.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name)
    {
        // The old value is copied at once, because setenv may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name))
            saved_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    // Empty means the variable was not set before, which differs from being set to an empty
    // string: the destructor then unsets it.
    std::optional<std::string> saved_;
};

std::string ReadText(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

unsigned Mode(const fs::path& p)
{
    // Zeroed first, so that a path that cannot be examined gives mode 0 and fails the comparison.
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

class Trash : public testing::Test {
protected:
    void SetUp() override
    {
        root_ = fs::path(testing::TempDir()) / ("trash_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        // Only the work folder is made here. The data folder is left missing so that MoveToTrash
        // has to create it.
        fs::create_directories(root_ / "work");
        dataHome_.emplace("XDG_DATA_HOME", (root_ / "data" / "share").string());
    }
    void TearDown() override
    {
        dataHome_.reset();
        fs::remove_all(root_);
    }
    fs::path Make(const std::string& name, const std::string& text = "picture")
    {
        const fs::path p = root_ / "work" / name;
        std::ofstream(p) << text;
        return p;
    }
    fs::path Home() const { return root_ / "data" / "share" / "Trash"; }

    fs::path root_;
    // Optional because the value depends on root_, which is known only in SetUp, and so that
    // TearDown can restore the variable explicitly.
    std::optional<ScopedEnv> dataHome_;
};

TEST_F(Trash, MissingHomeTrashIsCreatedPrivateAndTakesTheFile)
{
    const fs::path file = Make("收据 1#.jpg");
    const TrashOutcome out = MoveToTrash(file.string());
    ASSERT_TRUE(out.moved) << out.error;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(fs::path(out.trashedPath), Home() / "files" / "收据 1#.jpg");
    EXPECT_EQ(ReadText(out.trashedPath), "picture");
    // The empty name stands for the trash folder itself.
    for (const char* sub : {"", "files", "info"})
        EXPECT_EQ(Mode(Home() / sub), 0700u) << sub;
    EXPECT_EQ(Mode(root_ / "data"), 0700u);

    const std::string info = ReadText(Home() / "info" / "收据 1#.jpg.trashinfo");
    // Only the file name holds characters that need escaping; the temporary folder's path is
    // expected unchanged.
    const std::string encoded = "Path=" + (root_ / "work").string() + "/%E6%94%B6%E6%8D%AE%201%23.jpg\n";
    EXPECT_EQ(info.rfind("[Trash Info]\n", 0), 0u) << info;
    EXPECT_NE(info.find(encoded), std::string::npos) << info;
    EXPECT_NE(info.find("\nDeletionDate="), std::string::npos) << info;
    // 13 is the length of "DeletionDate=", 19 that of the date and time, and 1 the newline. The
    // sum reaching the end shows that the date is the last line.
    EXPECT_EQ(info.find("DeletionDate=") + 13 + 19 + 1, info.size()) << "YYYY-MM-DDThh:mm:ss, then a newline";
}

TEST_F(Trash, SameNamesGetTheirOwnEntries)
{
    std::vector<std::string> trashed;
    for (const char* text : {"first", "second", "third"}) {
        // The previous round moved page.jpg away, so each round creates it anew with a different
        // text.
        const TrashOutcome out = MoveToTrash(Make("page.jpg", text).string());
        ASSERT_TRUE(out.moved) << out.error;
        trashed.push_back(fs::path(out.trashedPath).filename());
        EXPECT_EQ(ReadText(out.trashedPath), text);
    }
    // The number goes before the extension and starts at 2. The info files follow the changed
    // names.
    EXPECT_EQ(trashed, (std::vector<std::string>{"page.jpg", "page.2.jpg", "page.3.jpg"}));
    for (const std::string& name : trashed)
        EXPECT_TRUE(fs::exists(Home() / "info" / (name + ".trashinfo"))) << name;
}

TEST_F(Trash, SymbolicLinkGoesNotItsTarget)
{
    const fs::path target = Make("target.png");
    fs::create_symlink(target, root_ / "work" / "link.png");
    const TrashOutcome out = MoveToTrash((root_ / "work" / "link.png").string());
    ASSERT_TRUE(out.moved) << out.error;
    // is_symlink looks at the entry itself, whereas exists would follow the link.
    EXPECT_TRUE(fs::is_symlink(out.trashedPath));
    EXPECT_TRUE(fs::exists(target));
}

TEST_F(Trash, RelativePathIsResolvedFromTheWorkingFolder)
{
    Make("relative.tif");
    const fs::path before = fs::current_path();
    fs::current_path(root_ / "work");
    const TrashOutcome out = MoveToTrash("relative.tif");
    // The working folder belongs to the whole process, so it is restored before the ASSERT, which
    // may leave the test early.
    fs::current_path(before);
    ASSERT_TRUE(out.moved) << out.error;
    EXPECT_NE(ReadText(Home() / "info" / "relative.tif.trashinfo").find("Path=" + (root_ / "work").string() + "/relative.tif\n"),
              std::string::npos);
}

TEST_F(Trash, WhatCannotBeTrashedIsReportedAndLeftAlone)
{
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"missing file", (root_ / "work" / "gone.jpg").string()},
        {"missing folder", (root_ / "nowhere" / "gone.jpg").string()},
        {"dot", (root_ / "work" / ".").string()},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        const TrashOutcome out = MoveToTrash(c.path);
        EXPECT_FALSE(out.moved) << c.what;
        EXPECT_FALSE(out.error.empty()) << c.what;
    }
}

TEST_F(Trash, UnusableDataFolderNeverWritesIntoTheWorkingFolder)
{
    // A data folder that cannot exist (its parent is a file): the file either
    // goes to its file system's own trash or stays, but nothing appears in the
    // working folder, where a deletion once left "files" and "info" folders.
    std::ofstream(root_ / "blocker") << "x";
    // Overrides the fixture's setting. It is destroyed when the test body ends, before TearDown,
    // so the two values are restored in reverse order.
    ScopedEnv data("XDG_DATA_HOME", (root_ / "blocker" / "share").string());
    const fs::path file = Make("kept.jpg");
    const fs::path before = fs::current_path();
    fs::current_path(root_ / "work");
    const TrashOutcome out = MoveToTrash(file.string());
    fs::current_path(before);
    EXPECT_FALSE(fs::exists(root_ / "work" / "files"));
    EXPECT_FALSE(fs::exists(root_ / "work" / "info"));
    if (out.moved) {
        EXPECT_FALSE(fs::exists(file));
        // The trashed file lies in the "files" folder of its trash, so two steps up lead to the
        // trash itself.
        const fs::path trash = fs::path(out.trashedPath).parent_path().parent_path();
        EXPECT_NE(trash.filename().string().find(".Trash"), std::string::npos) << out.trashedPath;
        // This trash lies outside root_, so TearDown would not remove the entry.
        fs::remove(out.trashedPath);
        fs::remove(trash / "info" / (fs::path(out.trashedPath).filename().string() + ".trashinfo"));
    } else {
        EXPECT_TRUE(fs::exists(file));
        // The error has to name the path that could not be used.
        EXPECT_NE(out.error.find("blocker"), std::string::npos) << out.error;
    }
}

TEST_F(Trash, FileOnAnotherFileSystemGoesToThatFileSystemsTrash)
{
    const fs::path shm = "/dev/shm";
    struct stat a {}, b {};
    // A differing device number shows that the file systems are separate; otherwise the file would
    // simply go to the home trash.
    if (::stat(shm.c_str(), &a) != 0 || ::stat(root_.c_str(), &b) != 0 || a.st_dev == b.st_dev ||
        ::access(shm.c_str(), W_OK) != 0)
        GTEST_SKIP() << "needs a writable /dev/shm on a file system of its own";
    // Only the top folder of that file system decides where its trash is.
    std::string top = shm.string();
    // Climbs while the parent is on the same device and so stops at the mount point. If /dev/shm
    // is itself the mount point, the loop ends in its first round.
    while (top != "/") {
        const std::string up = fs::path(top).parent_path().string();
        struct stat s {};
        if (::stat(up.c_str(), &s) != 0 || s.st_dev != a.st_dev)
            break;
        top = up;
    }
    const fs::path file = shm / ("pell_trash_" + std::to_string(::getpid()) + ".jpg");
    std::ofstream(file) << "on tmpfs";
    const TrashOutcome out = MoveToTrash(file.string());
    ASSERT_TRUE(out.moved) << out.error;
    const fs::path trash = fs::path(out.trashedPath).parent_path().parent_path();
    // The root folder is a case of its own, since appending to "/" would give two slashes.
    EXPECT_EQ(trash.string().rfind(top == "/" ? "/.Trash" : top + "/.Trash", 0), 0u) << out.trashedPath;
    const fs::path info = trash / "info" / (fs::path(out.trashedPath).filename().string() + ".trashinfo");
    // In a trash on the file's own file system the record holds the path relative to the top
    // folder, not the absolute path used in the home trash.
    const std::string relative = fs::relative(file, top).string();
    EXPECT_NE(ReadText(info).find("Path=" + relative + "\n"), std::string::npos) << ReadText(info);
    fs::remove(out.trashedPath);
    fs::remove(info);
}

}  // namespace
}  // namespace pell
