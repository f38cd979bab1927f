/*
 * Writes small pictures, TIFFs and PDFs into a temporary folder and opens them again with
 * OpenForViewing. Solid colours and distinct sizes tell which picture or page came back. A result
 * carries either a 24-bit picture with its page data or an error, and Opened tells the two apart.
 */
#include "outside/viewer/ViewerPicture.h"

#include "capture/image/pdf/PdfWriter.h"
#include "platform/picture/TiffPageWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace pell::viewer {
namespace {

// A picture whose colour says which one it is.
CPicture Solid(int width, int height, Bgr colour, int bpp = 24)
{
    // The picture starts at 24 bits even for lower depths, because it is filled by colour first
    // and reduced afterwards.
    CPicture p(width, height, 24);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.SetPixelColor(x, y, colour);
    if (bpp == 8)
        p.GrayScale();
    if (bpp == 1)
        p.Threshold(127);
    return p;
}

// The tolerance holds for each channel separately, not for the sum of the differences.
bool Near(Bgr a, Bgr b, int tolerance)
{
    return std::abs(a.b - b.b) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.r - b.r) <= tolerance;
}

class ViewerPictureTest : public testing::Test {
protected:
    TempFolder folder_{"viewer-picture"};
};

TEST_F(ViewerPictureTest, OpensEveryTypeTheCaptureWrites)
{
    // Bgr lists blue first, so 0, 128, 255 is orange.
    const Bgr orange{0, 128, 255};
    struct Case {
        const char* name;
        PictureFormat format;
        int bpp;
        Bgr expected;
        int tolerance;
    } cases[] = {
        {"a.jpg", PictureFormat::Jpg, 24, orange, 6},  {"a.png", PictureFormat::Png, 24, orange, 0},
        {"a.bmp", PictureFormat::Bmp, 24, orange, 0},  {"a.gif", PictureFormat::Gif, 24, orange, 8},
        {"a.tif", PictureFormat::Tif, 24, orange, 0},  {"grey.png", PictureFormat::Png, 8, {255, 255, 255}, 0},
        {"bw.tif", PictureFormat::Tif, 1, {255, 255, 255}, 0},
        // The content decides, not the name.
        {"png-named.jpg", PictureFormat::Png, 24, orange, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // White stays white through the grey conversion and the threshold, so the low-depth files
        // have a known colour to compare; orange would not survive either.
        const Bgr colour = c.bpp == 24 ? orange : Bgr{255, 255, 255};
        ASSERT_TRUE(Solid(21, 13, colour, c.bpp).Save(folder_ / c.name, c.format));
        const ViewerPicture v = OpenForViewing(folder_.File(c.name));
        ASSERT_TRUE(v.Opened()) << v.Error;
        EXPECT_EQ(v.Picture.GetWidth(), 21);
        EXPECT_EQ(v.Picture.GetHeight(), 13);
        // Grey and black-and-white files are widened as well, so callers meet a single pixel
        // layout.
        EXPECT_EQ(v.Picture.GetBpp(), 24);
        EXPECT_EQ(v.Pages, 1);
        EXPECT_TRUE(Near(v.Picture.GetPixelColor(10, 6), c.expected, c.tolerance));
    }
}

TEST_F(ViewerPictureTest, EveryPageOfAMultiPageTiff)
{
    CTiffPageWriter writer;
    ASSERT_TRUE(writer.Open(folder_ / "pages.tif"));
    // Each page has its own width (10, 30, 12), which later identifies the page that was decoded.
    ASSERT_TRUE(writer.AddPage(Solid(10, 10, {255, 0, 0})));
    ASSERT_TRUE(writer.AddPage(Solid(30, 20, {0, 255, 0})));
    ASSERT_TRUE(writer.AddPage(Solid(12, 40, {0, 0, 255}, 1)));
    ASSERT_TRUE(writer.Close());
    struct Case {
        int asked, page, width;
    } cases[] = {{0, 0, 10}, {1, 1, 30}, {2, 2, 12}, {7, 2, 12}, {-1, 0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const ViewerPicture v = OpenForViewing(folder_.File("pages.tif"), c.asked);
        ASSERT_TRUE(v.Opened()) << v.Error;
        EXPECT_EQ(v.Pages, 3);
        EXPECT_EQ(v.Page, c.page);
        EXPECT_EQ(v.Picture.GetWidth(), c.width);
    }
}

TEST_F(ViewerPictureTest, TheFirstPageOfAPdf)
{
    ASSERT_TRUE(Solid(200, 100, {0, 0, 255}).Save(folder_ / "red.png", PictureFormat::Png));
    ASSERT_TRUE(Solid(50, 150, {255, 0, 0}).Save(folder_ / "blue.png", PictureFormat::Png));
    PdfWriter pdf;
    ASSERT_TRUE(pdf.Open(folder_.File("- two pages.pdf")));
    ASSERT_TRUE(pdf.AddImage(folder_.File("red.png")));
    ASSERT_TRUE(pdf.AddImage(folder_.File("blue.png")));
    ASSERT_TRUE(pdf.Close());
    const ViewerPicture v = OpenForViewing(folder_.File("- two pages.pdf"));
    ASSERT_TRUE(v.Opened()) << v.Error;
    // The file holds two pages, yet the count is 1 because a PDF is shown by its first page alone.
    EXPECT_EQ(v.Pages, 1);
    // The page is 200 × 100 points, rendered at 110 dpi.
    EXPECT_NEAR(v.Picture.GetWidth(), 200 * 110 / 72, 2);
    // Integer arithmetic gives 11000 / 72 = 152 pixels; the margin of 2 absorbs rounding in the
    // renderer.
    EXPECT_NEAR(v.Picture.GetHeight(), 100 * 110 / 72, 2);
    // Red in the middle proves it is the first page, as the second is blue.
    EXPECT_TRUE(Near(v.Picture.GetPixelColor(v.Picture.GetWidth() / 2, v.Picture.GetHeight() / 2), {0, 0, 255}, 12));
}

TEST_F(ViewerPictureTest, FilesThatCannotBeShownSayWhy)
{
    std::ofstream(folder_ / "notes.txt") << "plain text";
    std::ofstream(folder_ / "broken.pdf") << "%PDF-1.4\nnot really\n";
    // The length of 10 is needed because the bytes include a zero, at which a plain C string would
    // end. The result is a JPEG that stops inside its header.
    std::ofstream(folder_ / "cut.jpg", std::ios::binary) << std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
    for (const char* name : {"notes.txt", "broken.pdf", "cut.jpg", "missing.png"}) {
        SCOPED_TRACE(name);
        const ViewerPicture v = OpenForViewing(folder_.File(name));
        EXPECT_FALSE(v.Opened());
        EXPECT_FALSE(v.Picture.IsValid());
    }
    EXPECT_FALSE(OpenForViewing(folder_.Text()).Opened());
}

}  // namespace
}  // namespace pell::viewer
