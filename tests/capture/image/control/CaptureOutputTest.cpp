/*
 * Runs captures, saves and merges through the image control and reads the stored files back to
 * compare them with the settings in the shared context. Leading bytes show which encoder wrote a
 * file, reloading it gives size, depth and DPI, and libtiff gives compression and page count. A
 * test changes the context first, then hands over a frame, and does so again before each Capture.
 * Settings and file counter carry on within a test, so later steps build on earlier ones and their
 * order matters.
 */
#include "tests/capture/image/control/ControlFixture.h"

#include <tiffio.h>

#include <fstream>

namespace pell::test {
namespace {

// Gives -1 for a file that cannot be opened, which matches none of the compressions compared. The
// defaulted getter supplies a value even when the file carries no compression tag. The variable
// has to be 16 bits wide, because libtiff writes through an untyped variable argument.
int TiffCompression(const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return -1;
    uint16_t compression = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFClose(tif);
    return compression;
}

// The result has n bytes in every case: what a short or missing file cannot supply stays zero, so
// a comparison with a real signature fails instead of reading past the end.
std::string Leading(const std::string& path, size_t n)
{
    std::ifstream in(path, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), std::streamsize(n));
    return s;
}

class CaptureOutput : public ControlFixture {};

TEST_F(CaptureOutput, EveryFileTypeAndColourTypeGivesTheFileTheSettingsDescribe)
{
    struct Case {
        const char* fileType;
        const char* colourKey;
        int bpp;          // read back
        int compression;  // TIFF only, else -1
        const char* magic;
    };
    // A black-and-white page comes back with 8 bits from JPEG, which has no 1-bit form, but with 1
    // bit from BMP, TIFF and PNG. In TIFF it is also the only kind that is compressed. The zero
    // depth in the GIF rows is not compared.
    const Case cases[] = {
        {"bmp", "colorString", 24, -1, "BM"},          {"bmp", "grayString", 8, -1, "BM"},
        {"bmp", "bwString", 1, -1, "BM"},              {"jpg", "colorString", 24, -1, "\xFF\xD8"},
        {"jpg", "grayString", 8, -1, "\xFF\xD8"},      {"jpg", "bwString", 8, -1, "\xFF\xD8"},
        {"tif", "colorString", 24, COMPRESSION_NONE, ""}, {"tif", "grayString", 8, COMPRESSION_NONE, ""},
        {"tif", "bwString", 1, COMPRESSION_CCITTFAX4, ""}, {"png", "colorString", 24, -1, "\x89PNG"},
        {"png", "grayString", 8, -1, "\x89PNG"},       {"png", "bwString", 1, -1, "\x89PNG"},
        {"gif", "colorString", 0, -1, "GIF8"},         {"gif", "bwString", 0, -1, "GIF8"},
    };
    // The odd width exercises row padding: 333 pixels take 999 bytes at 24 bits, which BMP pads to
    // 1000, and at 1 bit they leave 5 pixels in a last, partly filled byte.
    const CPicture frame = PatternPicture(333, 251, 24);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fileType) + " " + c.colourKey);
        context->FileType = FileIndex(c.fileType);
        context->ColorType = ColourIndex(c.colourKey);
        // A key that is not found is expected to give a negative index; stopping here keeps it
        // from being used as a setting.
        ASSERT_GE(context->FileType, 0);
        ASSERT_GE(context->ColorType, 0);
        SetFrame(frame);
        const std::string path = control->Capture("");
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(std::filesystem::path(path).extension().string(), std::string(".") + c.fileType);
        const std::string magic = c.magic;
        EXPECT_EQ(Leading(path, magic.size()), magic);

        CPicture written;
        ASSERT_TRUE(written.Load(path));
        EXPECT_EQ(written.GetWidth(), 333);
        EXPECT_EQ(written.GetHeight(), 251);
        if (std::string(c.fileType) != "gif") {  // GIF holds neither depth nor DPI
            EXPECT_EQ(written.GetBpp(), c.bpp);
            // This test sets no device reference, and 200 DPI is then expected in both directions.
            EXPECT_EQ(written.GetXDPI(), 200);
            EXPECT_EQ(written.GetYDPI(), 200);
        }
        if (c.compression >= 0) {
            EXPECT_EQ(TiffCompression(path), c.compression);
        }
    }
}

// SaveImage (the composed ID card, every region of a multi-region crop) stores a
// black-and-white or grey page as a grey JPEG, as Capture does.
TEST_F(CaptureOutput, SaveImageAsJpegStoresPagesBelowColourAsGrey)
{
    context->FileType = FileIndex("jpg");
    control->ProcessImage();  // takes the snapshots and chooses the encoder
    struct Case {
        int bpp;
        int written;
    };
    for (const Case c : {Case{1, 8}, Case{8, 8}, Case{24, 24}}) {
        SCOPED_TRACE(c.bpp);
        SetFrame(PatternPicture(41, 29, c.bpp));
        const std::string name = control->SaveImage("");
        ASSERT_FALSE(name.empty());
        CPicture written;
        // SaveImage returns the bare name, without folder or extension, whereas Capture returns
        // the full path.
        ASSERT_TRUE(written.Load(storage.File(name + ".jpg")));
        EXPECT_EQ(written.GetBpp(), c.written);
    }
}

TEST_F(CaptureOutput, PdfIsMadeFromTheJpegWhichStaysBeside)
{
    context->FileType = FileIndex("pdf");
    SetFrame(PatternPicture(101, 77, 24));
    const std::string path = control->Capture("");
    ASSERT_EQ(std::filesystem::path(path).extension(), ".pdf");
    EXPECT_EQ(Leading(path, 5), "%PDF-");
    const std::string jpeg = std::filesystem::path(path).replace_extension(".jpg").string();
    EXPECT_EQ(Leading(jpeg, 2), "\xFF\xD8");
    const auto events = listener.Events();
    // A stored capture sends one event more than a failed one. The middle event must name the PDF,
    // not the JPEG it was made from.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].path, path);

    // While pages are collected for one document, each page stays a JPEG.
    context->PdfCollect = 1;
    SetFrame(PatternPicture(101, 77, 24));
    EXPECT_EQ(std::filesystem::path(control->Capture("")).extension(), ".jpg");
}

TEST_F(CaptureOutput, JpegQualityFollowsTheCompressRatio)
{
    const CPicture frame = PatternPicture(320, 240, 24);
    // The frame stays the same, so only the ratio can change the file size. Each call sets its own
    // ratio, which matters because the order in which the two macro arguments are evaluated is not
    // fixed. If a capture failed, file_size would throw on the empty path and the test would fail.
    auto sizeAt = [&](int ratio) {
        context->CompressRatio = ratio;
        SetFrame(frame);
        return std::filesystem::file_size(control->Capture(""));
    };
    EXPECT_GT(sizeAt(0), sizeAt(60));
}

TEST_F(CaptureOutput, FullTargetPathKeepsTheEncoderOfTheFileType)
{
    SetFrame(PatternPicture(64, 48, 24));
    const std::string target = storage.File("page.png");
    EXPECT_EQ(control->Capture(target), target);
    EXPECT_EQ(Leading(target, 2), "\xFF\xD8");  // JPEG data under the .png name
}

TEST_F(CaptureOutput, FolderTargetsGetANameByTheRule)
{
    // The dot makes the folder look like a file name with an extension, yet the target must be
    // treated as a folder.
    const std::string folder = storage.File("sub.dir");
    std::filesystem::create_directories(folder);
    context->CusName = "IMG";
    SetFrame(PatternPicture(32, 24, 24));
    EXPECT_EQ(control->Capture(folder), folder + "/IMG_0001.jpg");
    SetFrame(PatternPicture(32, 24, 24));
    // Numbers are counted per folder: the file in sub.dir does not use up 0001 here, and the next
    // capture into the same folder gets 0002.
    EXPECT_EQ(control->Capture(""), storage.Text() + "/IMG_0001.jpg");
    SetFrame(PatternPicture(32, 24, 24));
    EXPECT_EQ(control->Capture(""), storage.Text() + "/IMG_0002.jpg");
}

TEST_F(CaptureOutput, ResolutionFromTheDeviceReference)
{
    context->CusDevDPI = 300;
    context->CusDevDPIWidth = 2592;
    context->CusDevDPIHeight = 1944;
    context->FileType = FileIndex("png");

    // 300 DPI at 2592 pixels: a 648-pixel-wide frame has 75 DPI natively.
    SetFrame(PatternPicture(648, 486, 24));
    CPicture native;
    ASSERT_TRUE(native.Load(control->Capture("")));
    // In this mode the pixels stay as they are and only the stored DPI is worked out: 300 × 648 /
    // 2592 = 75.
    EXPECT_EQ(native.GetWidth(), 648);
    EXPECT_EQ(native.GetXDPI(), 75);

    // DPI mode: resampled by 150 / 75.
    context->ResolutionShowMode = 1;
    context->DPI = 150;
    SetFrame(PatternPicture(648, 486, 24));
    CPicture resampled;
    ASSERT_TRUE(resampled.Load(control->Capture("")));
    // The factor of 2 turns 648 by 486 into 1296 by 972, and the file must carry the requested 150
    // DPI, not the native 75.
    EXPECT_EQ(resampled.GetWidth(), 1296);
    EXPECT_EQ(resampled.GetHeight(), 972);
    EXPECT_EQ(resampled.GetXDPI(), 150);
    EXPECT_EQ(resampled.GetYDPI(), 150);
}

}  // namespace
}  // namespace pell::test

namespace pell::test {
namespace {

TEST_F(CaptureOutput, CollectedPagesMergeIntoOneDocument)
{
    context->FileType = FileIndex("tif");
    context->PdfCollect = 1;
    std::vector<std::string> pages;
    for (int i = 0; i < 2; ++i) {
        SetFrame(PatternPicture(61, 40, 24));
        pages.push_back(control->Capture(""));
    }
    // A name without a file goes between the two real pages. It must be skipped without ending the
    // merge, so three names give two TIFF directories.
    pages.insert(pages.begin() + 1, storage.File("missing.tif"));
    // Removes the events of the page captures, so that the merge event is the only one left to
    // count.
    listener.Clear();
    const std::string tiff = control->MergeToTiff(pages);
    // The two pages took numbers 1 and 2, and the document continues the same counter.
    ASSERT_EQ(tiff, storage.File("IMG_0003.tif"));
    TIFF* tif = TIFFOpen(tiff.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    EXPECT_EQ(TIFFNumberOfDirectories(tif), 2);
    TIFFClose(tif);
    ASSERT_EQ(listener.Events().size(), 1u);
    EXPECT_EQ(listener.Events()[0].id, IMAGE_EVENT_MERGED);
    EXPECT_EQ(listener.Events()[0].path, tiff);
    EXPECT_EQ(control->MergeToTiff({}), "");

    // PDF: the pages were collected as JPEGs and are replaced by the document.
    context->FileType = FileIndex("pdf");
    std::vector<std::string> jpegs;
    for (int i = 0; i < 2; ++i) {
        SetFrame(PatternPicture(61, 40, 24));
        // PdfCollect is still 1, so the path returned is that of a JPEG although the file type is
        // PDF.
        jpegs.push_back(control->Capture(""));
    }
    const std::string pdf = control->MergeToPdf({jpegs[0], jpegs[1]});
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(std::filesystem::path(pdf).extension(), ".pdf");
    EXPECT_EQ(Leading(pdf, 5), "%PDF-");
    EXPECT_FALSE(std::filesystem::exists(jpegs[0]));
    EXPECT_FALSE(std::filesystem::exists(jpegs[1]));
}

}  // namespace
}  // namespace pell::test
