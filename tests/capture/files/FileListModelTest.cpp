/*
 * Checks the list of saved files against real files in a temporary store folder. The model is
 * built on a context the fixture owns, with the current folder in `FilePath` and the files of the
 * session in `SessionFiles`, and the tests look at the list, the context and the disk together.
 * Selections are passed as flags for removal and as indices for joining paths and for the menu.
 */
#include "capture/files/FileListModel.h"

#include "capture/app/AppContext.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace pell {
namespace {

namespace fs = std::filesystem;

class FileListModelTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's folder.
        root_ = fs::path(testing::TempDir()) / ("filelist_" + std::to_string(getpid()));
        fs::create_directories(root_ / "store");
        ctx_ = std::make_unique<CAppContext>(root_.string() + "/");
        ctx_->FilePath = (root_ / "store").string();
    }
    void TearDown() override
    {
        // The context goes first, so it no longer exists when its folder is deleted.
        ctx_.reset();
        fs::remove_all(root_);
    }
    std::string Make(const std::string& name)
    {
        const std::string p = ctx_->FilePath + "/" + name;
        // The unnamed stream closes at the end of the statement, so the content is on disk before
        // the path is returned. The content is the name itself, by which RenameRules can tell
        // whose file lies under b.jpg.
        std::ofstream(p) << name;
        return p;
    }
    fs::path root_;
    std::unique_ptr<CAppContext> ctx_;
};

TEST_F(FileListModelTest, AddKeepsNamesAndSessionFilesInStep)
{
    CFileListModel m(*ctx_);
    const std::string a = Make("a.jpg"), b = Make("b.jpg");
    EXPECT_EQ(m.AddFile(a).Index, 0);
    EXPECT_EQ(m.AddFile(b).Index, 1);
    const AddedFile again = m.AddFile(a);  // saved again under the same name: refresh
    EXPECT_FALSE(again.IsNew);
    EXPECT_EQ(again.Index, 0);
    EXPECT_EQ(m.Names(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(ctx_->SessionFiles, (std::vector<std::string>{a, b}));
    EXPECT_EQ(m.FullPath(1), b);
}

TEST_F(FileListModelTest, RenameRules)
{
    CFileListModel m(*ctx_);
    m.AddFile(Make("a.jpg"));
    m.AddFile(Make("b.jpg"));
    EXPECT_FALSE(m.Rename(0, ""));        // empty label or cancelled edit
    EXPECT_FALSE(m.Rename(-1, "x.jpg"));  // no item
    EXPECT_FALSE(m.Rename(0, "b.jpg"));   // onto an existing file: both stay
    EXPECT_TRUE(fs::exists(ctx_->FilePath + "/a.jpg"));
    std::ifstream kept(ctx_->FilePath + "/b.jpg");
    std::string content;
    kept >> content;
    EXPECT_EQ(content, "b.jpg");
    EXPECT_FALSE(m.Rename(0, "no/such/dir.jpg"));
    EXPECT_EQ(m.Names()[0], "a.jpg");

    ASSERT_TRUE(m.Rename(0, "receipt"));  // taken as typed, no extension added
    EXPECT_EQ(m.Names()[0], "receipt");
    EXPECT_TRUE(fs::exists(ctx_->FilePath + "/receipt"));
    EXPECT_FALSE(fs::exists(ctx_->FilePath + "/a.jpg"));
    EXPECT_EQ(ctx_->SessionFiles[0], ctx_->FilePath + "/receipt");
}

TEST_F(FileListModelTest, RemovalWalksAdjacentSelections)
{
    CFileListModel m(*ctx_);
    for (const char* n : {"0.jpg", "1.jpg", "2.jpg", "3.jpg"})
        m.AddFile(Make(n));
    // 1 and 2 are selected and gone, 3 is selected but still there.
    fs::remove(m.FullPath(1));
    fs::remove(m.FullPath(2));
    std::vector<bool> selected{false, true, true, true};
    // Each number is the position at the moment of removal: 1.jpg goes from 1, then 2.jpg has
    // moved up from 2 to 1 and goes from there as well. 3.jpg still exists, so it stays, and its
    // flag moves with it to position 1.
    EXPECT_EQ(m.RemoveVanished(selected), (std::vector<int>{1, 1}));
    EXPECT_EQ(m.Names(), (std::vector<std::string>{"0.jpg", "3.jpg"}));
    EXPECT_EQ(selected, (std::vector<bool>{false, true}));
    EXPECT_EQ(ctx_->SessionFiles.size(), 2u);

    std::vector<bool> all{true, true};
    EXPECT_EQ(m.DeleteSelectedFiles(all), (std::vector<int>{0, 0}));
    EXPECT_EQ(m.Count(), 0);
    EXPECT_TRUE(fs::is_empty(ctx_->FilePath));
}

TEST_F(FileListModelTest, ClearKeepsTheSessionAndStartsANewList)
{
    CFileListModel m(*ctx_);
    m.AddFile(Make("a.jpg"));
    m.Clear();
    EXPECT_EQ(m.Count(), 0);
    // n.jpg is never created: AddFile takes the path without needing the file. The new list starts
    // at 0 again while the session still holds a.jpg, hence 2.
    ctx_->FilePath = root_.string();
    EXPECT_EQ(m.AddFile(root_.string() + "/n.jpg").Index, 0);
    EXPECT_EQ(ctx_->SessionFiles.size(), 2u);
}

TEST_F(FileListModelTest, JoinedSelectionAndMenuEnabling)
{
    CFileListModel m(*ctx_);
    m.AddFile(Make("a.jpg"));
    m.AddFile(Make("b.PDF"));
    m.AddFile(Make("c.pdf"));
    const std::string dir = ctx_->FilePath;
    EXPECT_EQ(m.JoinSelectedPaths({0, 1}, ";", 0), "\"" + dir + "/a.jpg\";\"" + dir + "/b.PDF\";");
    // With 1 as last argument the PDF files are dropped, whatever the case of their extension; the
    // path that is left is still followed by the separator.
    EXPECT_EQ(m.JoinSelectedPaths({0, 1, 2}, " ", 1), "\"" + dir + "/a.jpg\" ");

    const FileMenuState none = m.MenuState({});
    EXPECT_FALSE(none.Open || none.Copy || none.Rename || none.Delete || none.Properties || none.MergePdf ||
                 none.Compare);
    EXPECT_TRUE(none.NameRule && none.StorageFolder);
    EXPECT_TRUE(m.MenuState({0, 1}).MergePdf);  // ".PDF" in capitals does not grey merging
    EXPECT_FALSE(m.MenuState({0, 2}).MergePdf);
    EXPECT_TRUE(m.MenuState({0, 2}).Open);
}

}  // namespace
}  // namespace pell
