// The names of a one-page PDF and of the JPEG behind it.

#include "capture/image/pdf/OnePagePdf.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

TEST(OnePagePdf, CollectedPageNamesMapToTheirJpegs)
{
    EXPECT_EQ(PageJpegOf("/s/p1.pdf"), "/s/p1.jpg");
    EXPECT_EQ(PageJpegOf("/s/a.b.tif"), "/s/a.b.jpg");
    EXPECT_EQ(PageJpegOf("/s/p1.jpg"), "/s/p1.jpg");
    EXPECT_EQ(PageJpegOf("/s.d/page"), "/s.d/page");  // the "." must be in the name
    EXPECT_EQ(PageJpegOf("/s/.hidden"), "/s/.hidden");  // …after its first character
}

// Every JPEG maps to a PDF that is not the JPEG itself, and back to the JPEG.
TEST(OnePagePdf, ThePdfOfAJpegIsBesideItAndLeadsBack)
{
    struct Case {
        const char* jpeg;
        const char* pdf;
    };
    const Case cases[] = {
        {"/s/IMG_0001.jpg", "/s/IMG_0001.pdf"},
        {"/s/scan.png", "/s/scan.pdf"},  // a full target path keeps its own name
        {"/s.d/page.jpg", "/s.d/page.pdf"},
        {"/s.d/page", "/s.d/page.pdf"},
        {"/s/.hidden", "/s/.hidden.pdf"},
        {"relative.v2.jpg", "relative.v2.pdf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OnePagePdfOf(c.jpeg), c.pdf) << c.jpeg;
        if (std::string(c.jpeg).ends_with(".jpg"))
            EXPECT_EQ(PageJpegOf(OnePagePdfOf(c.jpeg)), c.jpeg) << c.jpeg;
    }
}

}  // namespace
}  // namespace pell
