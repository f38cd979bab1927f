// The end of a burst run on a real image control: the collected pages become one
// document of the current file type, and no page is lost when that fails.

#include "capture/burst/CollectedPages.h"

#include "tests/capture/image/control/ControlFixture.h"

#include <tiffio.h>

#include <filesystem>

namespace pell::test {
namespace {

class CollectedPages : public ControlFixture {
protected:
    // Takes `n` pages as the burst does: PdfCollect set, each page saved by Capture.
    std::vector<std::string> TakePages(const std::string& type, int n)
    {
        // The type and PdfCollect are set before the first capture because they steer how the
        // pages are saved.
        context->FileType = FileIndex(type);
        context->PdfCollect = 1;
        std::vector<std::string> pages;
        for (int i = 0; i < n; ++i) {
            // The first argument changes with the page number, so the pages come from different
            // pictures.
            SetFrame(PatternPicture(61 + i, 40, 24));
            pages.push_back(control->Capture(""));
            EXPECT_TRUE(std::filesystem::exists(pages.back())) << pages.back();
        }
        return pages;
    }
    // Counts the pages through the TIFF directories, one per page. A file that can't be opened
    // counts as 0, so a missing document fails the comparison instead of crashing.
    static int TiffPages(const std::string& path)
    {
        TIFF* tif = TIFFOpen(path.c_str(), "r");
        if (!tif)
            return 0;
        const int n = TIFFNumberOfDirectories(tif);
        TIFFClose(tif);
        return n;
    }
    // An empty list gives true, so a caller has to know that there were pages.
    static bool AllExist(const std::vector<std::string>& files)
    {
        for (const auto& f : files)
            if (!std::filesystem::exists(f))
                return false;
        return true;
    }
};

TEST_F(CollectedPages, ThreeTiffPagesBecomeOneDocumentAndTheSinglesGo)
{
    const std::vector<std::string> pages = TakePages("tif", 3);
    const CollectedPagesResult r = MergeCollectedPages(*control, "tif", pages, true);
    EXPECT_FALSE(r.mergeFailed);
    // The three single pages took the numbers 0001 to 0003, so the merged document gets the next
    // one. The assertion stops the test here if no document was made.
    ASSERT_EQ(r.merged, storage.File("IMG_0004.tif"));
    EXPECT_EQ(TiffPages(r.merged), 3);
    for (const auto& p : pages)
        EXPECT_FALSE(std::filesystem::exists(p)) << p;
}

// The pages' own files must be gone after the merge, here without passing the fourth argument that
// the TIFF test sets.
TEST_F(CollectedPages, PdfPagesBecomeOneDocumentWithoutTheirJpegs)
{
    const std::vector<std::string> pages = TakePages("pdf", 2);
    const CollectedPagesResult r = MergeCollectedPages(*control, "pdf", pages);
    ASSERT_FALSE(r.mergeFailed);
    EXPECT_EQ(std::filesystem::path(r.merged).extension(), ".pdf");
    EXPECT_TRUE(std::filesystem::exists(r.merged));
    for (const auto& p : pages)
        EXPECT_FALSE(std::filesystem::exists(p)) << p;
}

TEST_F(CollectedPages, OtherFileTypesAndEmptyRunsMergeNothing)
{
    const std::vector<std::string> pages = TakePages("jpg", 2);
    const CollectedPagesResult r = MergeCollectedPages(*control, "jpg", pages);
    EXPECT_EQ(r.merged, "");
    EXPECT_FALSE(r.mergeFailed);
    EXPECT_TRUE(AllExist(pages));
    EXPECT_FALSE(MergeCollectedPages(*control, "tif", {}).mergeFailed);
    // Two files in the folder are exactly the two captured pages, so neither call created a
    // document or removed a page.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(storage.Path()), {}), 2);
}

TEST_F(CollectedPages, FailedMergeKeepsEverySingleFile)
{
    // Both mergeable types go through the same failure, since losing pages would be as bad for one
    // as for the other.
    for (const std::string type : {"tif", "pdf"}) {
        SCOPED_TRACE(type);
        const std::vector<std::string> pages = TakePages(type, 3);
        // The storage folder is gone by the time the run stops: nowhere to merge to.
        const std::string folder = context->FilePath;
        // The pages are already saved in the real folder. Only the target of the merge is made
        // unreachable, so their survival can be checked separately.
        context->FilePath = storage.File("removed/folder");
        const CollectedPagesResult r = MergeCollectedPages(*control, type, pages, true);
        // The next round captures its pages through the same context and needs the working folder
        // back.
        context->FilePath = folder;
        EXPECT_TRUE(r.mergeFailed);
        EXPECT_EQ(r.merged, "");
        EXPECT_TRUE(AllExist(pages));
    }
}

// The extension is cut at the first dot of the file name, so "2014124_953.x.tif" loses ".x.tif".
// Dots in folder names, as in "/home/a.b", are left alone.
TEST(RecognisedDocument, NamedLikeTheMergedFileInItsFolder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/s/IMG_0004.tif", "/s/IMG_0004.doc"},
        {"/home/a.b/scans/Doc_0001.tif", "/home/a.b/scans/Doc_0001.doc"},
        {"/s/2014124_953.x.tif", "/s/2014124_953.doc"},
    };
    for (const auto& [merged, doc] : cases)
        EXPECT_EQ(RecognisedDocumentPath(merged), doc) << merged;
}

}  // namespace
}  // namespace pell::test
