// Multi-page TIFF and PDF documents: page order, skipped files, and that page files
// are only deleted once the document holding them was written completely.

#include "capture/image/merge/MultiPageDocuments.h"
#include "platform/picture/Picture.h"
#include "tests/platform/picture/PictureFixtures.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace pell {
namespace {

using test::PatternPicture;
namespace fs = std::filesystem;

// The width serves as the page's mark, by which a test recognises it in the finished document. A
// failed save is reported with EXPECT, since ASSERT cannot be used in a function that returns a
// value.
std::string SavePage(const TempFolder& folder, const std::string& name, int width, int bpp, PictureFormat format)
{
    CPicture p = PatternPicture(width, 20, bpp);
    const std::string file = folder.File(name);
    EXPECT_TRUE(p.Save(file, format));
    return file;
}

// The loop tests at its end because TIFFOpen has already read the first directory. A file that
// does not open gives an empty list.
std::vector<int> TiffPageWidths(const std::string& file)
{
    std::vector<int> widths;
    TIFF* tiff = TIFFOpen(file.c_str(), "r");
    if (!tiff)
        return widths;
    do {
        uint32_t w = 0;
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w);
        widths.push_back(int(w));
    } while (TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    return widths;
}

int PdfPages(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int pages = 0;
    // The search text also matches the page tree's "/Type /Pages", so a hit counts only if no "s"
    // follows. This relies on the page objects standing uncompressed in the file with exactly this
    // spacing.
    for (size_t pos = text.find("/Type /Page"); pos != std::string::npos; pos = text.find("/Type /Page", pos + 1))
        pages += text.compare(pos, 12, "/Type /Pages") != 0;
    return pages;
}

TEST(MultiPageTiff, PagesFollowTheListAndUnreadableFilesAreSkipped)
{
    TempFolder folder;
    const std::vector<std::string> files = {
        SavePage(folder, "a.jpg", 31, 24, PictureFormat::Jpg),
        folder.File("missing.bmp"),
        SavePage(folder, "b.tif", 33, 1, PictureFormat::Tif),
        folder.File("text.txt"),
        SavePage(folder, "c.png", 35, 8, PictureFormat::Png),
    };
    // This entry exists but holds no picture, while missing.bmp is never created, so both kinds of
    // unreadable file are covered. The widths 31, 33 and 35 then prove that the rest kept their
    // order.
    std::ofstream(files[3]) << "no picture";
    const std::string path = folder.File("doc.tif");
    EXPECT_EQ(WriteMultiPageTiff(files, path), path);
    EXPECT_EQ(TiffPageWidths(path), (std::vector<int>{31, 33, 35}));
    // Unlike the PDF merge, the TIFF merge leaves its page files in place.
    for (const std::string& f : {files[0], files[2], files[4]})
        EXPECT_TRUE(fs::exists(f));
}

TEST(MultiPageTiff, NoDocumentGivesAnEmptyPath)
{
    TempFolder folder;
    const std::string page = SavePage(folder, "a.bmp", 31, 24, PictureFormat::Bmp);
    // Three causes must all give an empty path: no pages, a target folder that does not exist, and
    // a list in which no file can be read. The first and the last must not leave an empty document
    // behind either.
    EXPECT_EQ(WriteMultiPageTiff({}, folder.File("empty.tif")), "");
    EXPECT_FALSE(fs::exists(folder.File("empty.tif")));
    EXPECT_EQ(WriteMultiPageTiff({page}, folder.File("missing/doc.tif")), "");
    EXPECT_EQ(WriteMultiPageTiff({folder.File("gone.jpg")}, folder.File("none.tif")), "");
    EXPECT_FALSE(fs::exists(folder.File("none.tif")));
}

TEST(MultiPagePdf, CollectedPagesBecomeOneDocumentAndTheirJpegsGo)
{
    TempFolder folder;
    SavePage(folder, "p1.jpg", 31, 24, PictureFormat::Jpg);
    SavePage(folder, "p2.jpg", 33, 24, PictureFormat::Jpg);
    const std::string path = folder.File("doc.pdf");
    // The list names PDF files that were never created. The pages are taken from the JPEGs of the
    // same name beside them, and those are deleted afterwards.
    EXPECT_EQ(WriteMultiPagePdf({folder.File("p1.pdf"), folder.File("p2.pdf")}, path), path);
    EXPECT_EQ(PdfPages(path), 2);
    EXPECT_FALSE(fs::exists(folder.File("p1.jpg")));
    EXPECT_FALSE(fs::exists(folder.File("p2.jpg")));
}

TEST(MultiPagePdf, JpegsThatWereNotAddedStay)
{
    TempFolder folder;
    SavePage(folder, "p1.jpg", 31, 24, PictureFormat::Jpg);
    std::ofstream(folder.File("p2.jpg")) << "damaged";
    const std::string path = folder.File("doc.pdf");
    // Only p1 can be added: p2 has a damaged JPEG and p3 has none. The damaged one must survive,
    // because its content is not in the document.
    EXPECT_EQ(WriteMultiPagePdf({folder.File("p1.pdf"), folder.File("p2.pdf"), folder.File("p3.pdf")}, path), path);
    EXPECT_EQ(PdfPages(path), 1);
    EXPECT_FALSE(fs::exists(folder.File("p1.jpg")));
    EXPECT_TRUE(fs::exists(folder.File("p2.jpg")));
}

TEST(MultiPagePdf, EveryJpegIsKeptWhenTheDocumentCannotBeWritten)
{
    TempFolder folder;
    SavePage(folder, "p1.jpg", 31, 24, PictureFormat::Jpg);
    const std::vector<std::string> pages = {folder.File("p1.pdf")};
    // The folder does not exist, so the document cannot even be created.
    EXPECT_EQ(WriteMultiPagePdf(pages, folder.File("missing/doc.pdf")), "");
    EXPECT_TRUE(fs::exists(folder.File("p1.jpg")));
    // On Linux this device can be opened, but writing to it fails as on a full disk. That covers
    // the case where only the writing goes wrong, so a successful open must not be enough to
    // delete the pages.
    if (fs::exists("/dev/full")) {
        EXPECT_EQ(WriteMultiPagePdf(pages, "/dev/full"), "");
        EXPECT_TRUE(fs::exists(folder.File("p1.jpg")));
    }
    EXPECT_EQ(WriteMultiPagePdf({}, folder.File("doc.pdf")), "");
    // A document without a single page is no document.
    EXPECT_EQ(WriteMultiPagePdf({folder.File("gone.pdf")}, folder.File("doc.pdf")), "");
    EXPECT_FALSE(fs::exists(folder.File("doc.pdf")));
}

}  // namespace
}  // namespace pell
