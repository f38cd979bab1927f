// Every format written by CPicture reads back with its size, depth, DPI and pixels;
// detection goes by content; damaged files are refused without touching the picture.

#include "platform/picture/Picture.h"
#include "platform/picture/TiffPageWriter.h"
#include "tests/platform/picture/PictureFixtures.h"
#include "tests/support/TempFolder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace pell {
namespace {

using test::PatternPicture;
using test::PixelAt;

// A row takes 111 bytes padded to 112 at 24 bits, 37 padded to 40 at 8 bits, and 5 padded to 8 at
// 1 bit, where the last byte is also only partly used.
constexpr int kW = 37;  // odd: every row carries padding
constexpr int kH = 23;

// One format and depth to write, with what may be expected back. A tolerance of 0 goes with
// readBpp equal to bpp, because the exact comparison also requires equal depths.
struct RoundTrip {
    PictureFormat format;
    int bpp;
    int readBpp;    // depth the file reads back as
    double tolerance;  // mean channel difference allowed (0 = lossless, checked per pixel)
    bool keepsDpi;
};

// Gives each case a readable suffix, the format's name followed by its depth. The enum's numeric
// value is the index, so the array must follow the enum's numbering and cover every format used in
// the table. GoogleTest needs the resulting names to be unique.
std::string Name(const ::testing::TestParamInfo<RoundTrip>& info)
{
    const char* names[] = {"", "bmp", "gif", "jpg", "png", "", "tif"};
    return std::string(names[int(info.param.format)]) + std::to_string(info.param.bpp);
}

// Carries no state of its own; each case builds its pictures and its folder inside the test body.
class PictureRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Saves a pattern picture, loads it into a fresh one and checks size and depth first, since the
// pixel loops below rely on both pictures having the same dimensions. Lossless cases then compare
// every pixel, lossy ones the mean difference.
TEST_P(PictureRoundTrip, FileReadsBackWithItsPixelsAndDpi)
{
    const RoundTrip c = GetParam();
    TempFolder folder;
    CPicture written = PatternPicture(kW, kH, c.bpp);
    // The two resolutions differ so that a codec which swaps the axes, or writes one value for
    // both, is noticed.
    written.SetXDPI(300);
    written.SetYDPI(150);
    // The JPEG tolerances in the table belong to this quality; a lower one would need wider
    // limits.
    written.SetJpegQuality(95);
    const std::string file = folder.File("page.out");  // no telling extension: content decides
    ASSERT_TRUE(written.Save(file, c.format));

    CPicture read;
    ASSERT_TRUE(read.Load(file));
    ASSERT_EQ(read.GetWidth(), kW);
    ASSERT_EQ(read.GetHeight(), kH);
    ASSERT_EQ(read.GetBpp(), c.readBpp);
    if (c.keepsDpi) {
        EXPECT_EQ(read.GetXDPI(), 300);
        EXPECT_EQ(read.GetYDPI(), 150);
    }
    // Zero means lossless: SamePixels stops at the first differing pixel, where a mean could hide
    // a single wrong one in rounding or in a loose limit.
    if (c.tolerance == 0) {
        EXPECT_TRUE(test::SamePixels(read, written));
        return;
    }
    // Sums the absolute differences of all three channels over 37 x 23 pixels, so the divisor is
    // 2553. A tolerance of 8 thus allows a total of 20424, however it is spread over the page.
    double sum = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Bgr a = PixelAt(written, x, y), b = PixelAt(read, x, y);
            sum += std::abs(a.b - b.b) + std::abs(a.g - b.g) + std::abs(a.r - b.r);
        }
    EXPECT_LE(sum / (3.0 * kW * kH), c.tolerance);
}

// GIF has no field for dots per inch, so its rows skip that check. It also holds at most 256
// colours per colour table, which is why 24-bit GIF gets a tolerance while 1 and 8 bits must come
// back exactly.
INSTANTIATE_TEST_SUITE_P(
    Formats, PictureRoundTrip,
    ::testing::Values(RoundTrip{PictureFormat::Bmp, 1, 1, 0, true}, RoundTrip{PictureFormat::Bmp, 8, 8, 0, true},
                      RoundTrip{PictureFormat::Bmp, 24, 24, 0, true}, RoundTrip{PictureFormat::Png, 1, 1, 0, true},
                      RoundTrip{PictureFormat::Png, 8, 8, 0, true}, RoundTrip{PictureFormat::Png, 24, 24, 0, true},
                      RoundTrip{PictureFormat::Tif, 1, 1, 0, true}, RoundTrip{PictureFormat::Tif, 8, 8, 0, true},
                      RoundTrip{PictureFormat::Tif, 24, 24, 0, true}, RoundTrip{PictureFormat::Gif, 1, 1, 0, false},
                      RoundTrip{PictureFormat::Gif, 8, 8, 0, false}, RoundTrip{PictureFormat::Gif, 24, 24, 6, false},
                      // JPEG holds no 1-bit pictures: they are written grey.
                      RoundTrip{PictureFormat::Jpg, 1, 8, 8, true}, RoundTrip{PictureFormat::Jpg, 8, 8, 4, true},
                      RoundTrip{PictureFormat::Jpg, 24, 24, 8, true}),
    Name);

TEST(PictureCodec, TiffGroup4IsWrittenCompressedAndReadBackAsSuch)
{
    TempFolder folder;
    // A page of text-like dark bars on white, as a scanned document would be.
    CPicture page(kW * 10, kH * 10, 1);
    // In every 20 rows the first 6 carry bars, each 30 pixels wide and repeated every 50. Long
    // runs and rows equal to the one above are what Group 4 coding shortens best.
    for (int y = 0; y < page.GetHeight(); ++y)
        for (int x = 0; x < page.GetWidth(); ++x)
            test::SetPixel(page, x, y, (y % 20 < 6 && x % 50 < 30) ? Bgr{0, 0, 0} : Bgr{255, 255, 255});
    // Copied before the codec is set, so plain has the same pixels but keeps the default codec. It
    // serves both as the size to compare with and as the expected picture.
    CPicture plain = page;
    page.SetTiffCodec(TiffCodec::CcittG4);
    std::vector<uint8_t> g4, none;
    ASSERT_TRUE(page.Encode(g4, PictureFormat::Tif));
    ASSERT_TRUE(plain.Encode(none, PictureFormat::Tif));
    EXPECT_LT(g4.size(), none.size() / 4);

    CPicture read;
    ASSERT_TRUE(read.Decode(g4.data(), g4.size()));
    // The codec is recovered from the file, so a loaded fax page that is saved again can keep its
    // coding.
    EXPECT_EQ(read.GetTiffCodec(), TiffCodec::CcittG4);
    EXPECT_TRUE(test::SamePixels(read, plain));
}

TEST(PictureCodec, PngKeepsTheAlphaPlane)
{
    CPicture p = PatternPicture(kW, kH, 24);
    // The plane has one byte per pixel, 851 here. Steps of 13 wrap at 256 (entry 20 is 260, stored
    // as 4) and run through all 256 levels, so a shifted or shortened plane does not match.
    std::vector<uint8_t> alpha(size_t(kW) * kH);
    for (size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = uint8_t(i * 13);
    ASSERT_TRUE(p.SetAlpha(alpha));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(p.Encode(bytes, PictureFormat::Png));
    CPicture read;
    ASSERT_TRUE(read.Decode(bytes.data(), bytes.size()));
    EXPECT_EQ(read.Alpha(), alpha);
    EXPECT_TRUE(test::SamePixels(read, p));
    // A plane whose length is not width times height is refused; 3 entries cannot cover 851
    // pixels.
    EXPECT_FALSE(p.SetAlpha(std::vector<uint8_t>(3)));
}

TEST(PictureCodec, FormatIsDetectedFromContent)
{
    const CPicture p = PatternPicture(kW, kH, 24);
    // The same picture goes through each format, and Bmp is passed as the hint for all of them. It
    // is right for the first only, so the other four decode by their content alone.
    for (PictureFormat f : {PictureFormat::Bmp, PictureFormat::Jpg, PictureFormat::Png, PictureFormat::Tif,
                            PictureFormat::Gif}) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(p.Encode(bytes, f));
        EXPECT_EQ(DetectPictureFormat(bytes.data(), bytes.size()), f);
        CPicture read;
        EXPECT_TRUE(read.Decode(bytes.data(), bytes.size(), PictureFormat::Bmp)) << int(f);  // wrong hint ignored
        EXPECT_EQ(read.GetWidth(), kW);
    }
    // Letter case, a leading dot and the longer spellings are all accepted; an extension that is
    // no picture format maps to Unknown.
    EXPECT_EQ(PictureFormatFromExtension("JPEG"), PictureFormat::Jpg);
    EXPECT_EQ(PictureFormatFromExtension(".tiff"), PictureFormat::Tif);
    EXPECT_EQ(PictureFormatFromExtension("pdf"), PictureFormat::Unknown);
}

TEST(PictureCodec, DamagedDataIsRefusedAndThePictureKept)
{
    const CPicture p = PatternPicture(kW, kH, 24);
    for (PictureFormat f : {PictureFormat::Bmp, PictureFormat::Jpg, PictureFormat::Png, PictureFormat::Tif,
                            PictureFormat::Gif}) {
        SCOPED_TRACE(int(f));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(p.Encode(bytes, f));
        // A small valid picture of another size and depth is the target, so a decoder that resized
        // it before noticing the damage would show in the width.
        CPicture kept = PatternPicture(5, 5, 8);
        EXPECT_FALSE(kept.Decode(bytes.data(), 12));  // truncated inside the header
        EXPECT_EQ(kept.GetWidth(), 5);
    }
    // These bytes match no known signature, and the Png hint must not force them through a
    // decoder.
    const uint8_t noise[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    CPicture q;
    EXPECT_FALSE(q.Decode(noise, sizeof noise, PictureFormat::Png));
    EXPECT_FALSE(q.Load("/nonexistent/file.png"));
    EXPECT_FALSE(q.Load("/"));  // a folder is no picture
    std::vector<uint8_t> out;
    // Pcx is a value of the enum that Encode does not write, and an empty picture has nothing to
    // write; both report false.
    EXPECT_FALSE(p.Encode(out, PictureFormat::Pcx));
    EXPECT_FALSE(CPicture().Encode(out, PictureFormat::Png));
}

// Decoding may succeed or fail here, as some formats tolerate lost or altered bytes; what counts
// is that it neither crashes nor returns an inconsistent picture.
TEST(PictureCodec, EveryTruncationOrCorruptionIsSurvived)
{
    // Run under the address sanitizer this finds reads past the input.
    for (int bpp : {1, 8, 24})
        for (PictureFormat f : {PictureFormat::Bmp, PictureFormat::Jpg, PictureFormat::Png, PictureFormat::Tif,
                                PictureFormat::Gif}) {
            SCOPED_TRACE(std::to_string(int(f)) + "/" + std::to_string(bpp));
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(PatternPicture(kW, kH, bpp).Encode(bytes, f));
            // The step spreads about a hundred lengths over the file, whatever its size: 2630
            // bytes give a step of 28 and 94 lengths. The added 1 keeps the loop moving for files
            // under 97 bytes.
            for (size_t length = 1; length < bytes.size(); length += 1 + bytes.size() / 97) {
                // A copy of the exact length, not a pointer into the whole file, so that reading
                // past the cut leaves the allocation and the sanitizer sees it.
                std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
                CPicture p;
                if (p.Decode(cut.data(), cut.size()))
                    EXPECT_EQ(p.GetWidth(), kW);
            }
            for (size_t at = 0; at < bytes.size(); at += 1 + bytes.size() / 61) {
                std::vector<uint8_t> damaged = bytes;
                // XOR with a nonzero value changes the byte whatever it was. The damage may hit
                // the stored width, so a successful decode is asked only for a valid picture, not
                // for kW.
                damaged[at] ^= 0xA5;
                CPicture p;
                if (p.Decode(damaged.data(), damaged.size()))
                    EXPECT_TRUE(p.IsValid());
            }
        }
}

TEST(PictureCodec, HeaderAskingForAHugePictureIsRefused)
{
    std::vector<uint8_t> bmp;
    ASSERT_TRUE(PatternPicture(kW, kH, 24).Encode(bmp, PictureFormat::Bmp));
    // Both fields are four bytes, lowest first: 60000 is 0xEA60 and is stored as 60 EA 00 00. At
    // 24 bits that would ask for 10.8 billion bytes, while the file still holds the data of a 37 x
    // 23 picture.
    for (int field : {18, 22})  // width and height: 60000 × 60000 pixels
        for (int i = 0; i < 4; ++i)
            bmp[size_t(field + i)] = uint8_t(60000 >> (8 * i));
    CPicture p;
    EXPECT_FALSE(p.Decode(bmp.data(), bmp.size()));
    EXPECT_FALSE(p.IsValid());
}

// A target that cannot be opened is reported through the return value; Save does not create the
// folder.
TEST(PictureCodec, SaveIntoAMissingFolderFails)
{
    const CPicture p = PatternPicture(kW, kH, 24);
    EXPECT_FALSE(p.Save("/nonexistent-folder/page.jpg", PictureFormat::Jpg));
}

// JPEG holds grey and colour only: a 1-bit page is stored as 8-bit grey with the
// same black and white pixels, grey and colour pictures keep their depth.
TEST(PictureCodec, OneBitPicturesBecomeGreyForJpeg)
{
    struct Case {
        int bpp;
        int jpegBpp;
    };
    for (const Case c : {Case{1, 8}, Case{8, 8}, Case{24, 24}}) {
        SCOPED_TRACE(c.bpp);
        const CPicture original = PatternPicture(29, 11, c.bpp);
        // MakeJpegStorable changes its argument in place, so it works on a copy and the original
        // stays available for the comparison.
        CPicture prepared = original;
        ASSERT_TRUE(MakeJpegStorable(prepared));
        ASSERT_EQ(prepared.GetBpp(), c.jpegBpp);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 29; ++x) {
                // GetPixelColor counts rows from the bottom, which does not matter here because
                // both pictures are read the same way.
                const Bgr a = prepared.GetPixelColor(x, y), b = original.GetPixelColor(x, y);
                ASSERT_TRUE(a.b == b.b && a.g == b.g && a.r == b.r) << x << "," << y;
            }

        std::vector<uint8_t> jpeg;
        // The unprepared original is encoded, which shows that Encode makes the change of depth
        // itself and callers need not call MakeJpegStorable first.
        ASSERT_TRUE(original.Encode(jpeg, PictureFormat::Jpg));
        CPicture decoded;
        ASSERT_TRUE(decoded.Decode(jpeg.data(), jpeg.size()));
        EXPECT_EQ(decoded.GetBpp(), c.jpegBpp);
    }
    // An empty picture counts as storable, since there is nothing to convert, and it stays empty.
    CPicture empty;
    EXPECT_TRUE(MakeJpegStorable(empty));
    EXPECT_FALSE(empty.IsValid());
}

// Encodes one picture at two qualities and compares only the lengths, which is enough to show that
// the setting reaches the encoder.
TEST(PictureCodec, JpegQualityChangesTheSize)
{
    CPicture p = PatternPicture(200, 150, 24);
    std::vector<uint8_t> low, high;
    p.SetJpegQuality(20);
    ASSERT_TRUE(p.Encode(low, PictureFormat::Jpg));
    p.SetJpegQuality(100);
    ASSERT_TRUE(p.Encode(high, PictureFormat::Jpg));
    EXPECT_LT(low.size(), high.size());
}

// Runs one writer through two documents in the same file. In the first a page fails, in the second
// all succeed, so the second also shows that Open clears the earlier failure.
TEST(TiffPageWriter, PagesOfMixedDepthFormOneDocument)
{
    TempFolder folder;
    const std::string file = folder.File("doc.tif");
    CTiffPageWriter writer;
    ASSERT_TRUE(writer.Open(file));
    CPicture bilevel = PatternPicture(kW, kH, 1);
    bilevel.SetTiffCodec(TiffCodec::CcittG4);
    ASSERT_TRUE(writer.AddPage(PatternPicture(kW, kH, 24)));
    ASSERT_TRUE(writer.AddPage(bilevel));
    ASSERT_TRUE(writer.AddPage(PatternPicture(11, 5, 8)));
    // The failure is remembered: the three good pages before it do not make Close succeed, and
    // after Close the writer takes no page until it is opened again.
    EXPECT_FALSE(writer.AddPage(CPicture()));
    EXPECT_FALSE(writer.Close());  // one page failed: the document is not complete
    EXPECT_FALSE(writer.AddPage(bilevel));

    // Opening replaces the earlier content. If it appended, the three pages already written would
    // bring the count below to six.
    ASSERT_TRUE(writer.Open(file));
    ASSERT_TRUE(writer.AddPage(PatternPicture(kW, kH, 24)));
    ASSERT_TRUE(writer.AddPage(bilevel));
    ASSERT_TRUE(writer.AddPage(PatternPicture(11, 5, 8)));
    ASSERT_TRUE(writer.Close());

    // Counted by libtiff itself, which keeps one directory per page, so the check does not depend
    // on the project's own reader.
    TIFF* tiff = TIFFOpen(file.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    EXPECT_EQ(TIFFNumberOfDirectories(tiff), 3);
    TIFFClose(tiff);
    // Load takes the first page of a document with several, here the 24-bit one.
    CPicture first;
    ASSERT_TRUE(first.Load(file));
    EXPECT_TRUE(test::SamePixels(first, PatternPicture(kW, kH, 24)));
    EXPECT_FALSE(writer.Open("/nonexistent-folder/doc.tif"));
}


// A GIF with a two-colour table and one image of 1 × 1 pixel on its screen; the
// image descriptor may claim a larger image than its two bytes of data hold.
std::vector<uint8_t> OnePixelGif(int screenWidth, int screenHeight, int imageWidth, int imageHeight)
{
    // GIF stores its sizes as two bytes, low byte first: 2000 is 0x07D0 and becomes D0 07. Sizes
    // up to 65535 fit.
    const auto le16 = [](int v) { return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)}; };
    std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '7', 'a'};
    const auto append = [&gif](const std::vector<uint8_t>& bytes) { gif.insert(gif.end(), bytes.begin(), bytes.end()); };
    append(le16(screenWidth));
    append(le16(screenHeight));
    append({0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x2C, 0, 0, 0, 0});
    append(le16(imageWidth));
    append(le16(imageHeight));
    // Codes clear, 0, end at three bits each.
    append({0, 2, 2, 0x44, 0x01, 0, 0x3B});
    return gif;
}

TEST(PictureCodec, GifSizesTheDataCannotFillAreRefusedOrLeftOut)
{
    // Refused cases expect 0 x 0, the size of a fresh CPicture, so the same three checks serve
    // both outcomes and also show that a refused file left nothing behind.
    struct Case {
        const char* what;
        std::vector<uint8_t> gif;
        bool decodes;
        int width, height;
    };
    const Case cases[] = {
        {"image on a small screen", OnePixelGif(200, 100, 1, 1), true, 200, 100},
        {"image alone", OnePixelGif(1, 1, 1, 1), true, 1, 1},
        // 4 megapixels of screen around one pixel: the image alone.
        {"screen far larger than its image", OnePixelGif(2000, 2000, 1, 1), true, 1, 1},
        // Two bytes of data cannot fill 16 or 3600 megapixels: nothing is allocated for them.
        {"image larger than its data", OnePixelGif(4000, 4000, 4000, 4000), false, 0, 0},
        {"huge image", OnePixelGif(60000, 60000, 60000, 60000), false, 0, 0},
    };
    // A screen of 200 x 100 is kept around its single pixel, while one of 2000 x 2000 is dropped
    // and only the 1 x 1 image remains. A large image descriptor is refused instead, as there is
    // no smaller picture to fall back on.
    for (const Case& c : cases) {
        CPicture p;
        EXPECT_EQ(p.Decode(c.gif.data(), c.gif.size()), c.decodes) << c.what;
        EXPECT_EQ(p.GetWidth(), c.width) << c.what;
        EXPECT_EQ(p.GetHeight(), c.height) << c.what;
    }
}

TEST(PictureCodec, InterlacedGifRowsComeBackInTheirPlaces)
{
    // Nine rows of one grey level each, stored in the four interlace passes.
    constexpr int kWidth = 3, kHeight = 9;
    std::vector<uint8_t> gif;
    // giflib hands over its output in pieces and passes the vector back through UserData. The
    // callback must return the full length, as giflib takes any other count for a write error.
    const auto write = [](GifFileType* file, const GifByteType* bytes, int length) {
        auto* out = static_cast<std::vector<uint8_t>*>(file->UserData);
        out->insert(out->end(), bytes, bytes + length);
        return length;
    };
    int error = 0;
    GifFileType* file = EGifOpen(&gif, write, &error);
    ASSERT_NE(file, nullptr);
    // Sixteen greys in steps of 17 span 0 to 255 exactly, so colour index y reads back as level y
    // * 17 and each row names itself.
    std::vector<GifColorType> levels;
    for (int i = 0; i < 16; ++i)
        levels.push_back({uint8_t(i * 17), uint8_t(i * 17), uint8_t(i * 17)});
    ColorMapObject* map = GifMakeMapObject(16, levels.data());
    ASSERT_EQ(EGifPutScreenDesc(file, kWidth, kHeight, 4, 0, map), GIF_OK);
    // The true argument only marks the image as interlaced; giflib writes lines in the order it
    // receives them, so the loops below must supply the interlaced order.
    ASSERT_EQ(EGifPutImageDesc(file, 0, 0, kWidth, kHeight, true, nullptr), GIF_OK);
    // With nine rows the passes send 0 and 8, then 4, then 2 and 6, then 1, 3, 5 and 7.
    constexpr int kFirstRow[] = {0, 4, 2, 1};
    constexpr int kRowStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kFirstRow[pass]; y < kHeight; y += kRowStep[pass]) {
            GifPixelType row[kWidth] = {GifPixelType(y), GifPixelType(y), GifPixelType(y)};
            ASSERT_EQ(EGifPutLine(file, row, kWidth), GIF_OK);
        }
    ASSERT_EQ(EGifCloseFile(file, &error), GIF_OK);
    // giflib made its own copy of the map for the screen, so this one is still the test's to free.
    GifFreeMapObject(map);

    CPicture p;
    ASSERT_TRUE(p.Decode(gif.data(), gif.size()));
    ASSERT_EQ(p.GetHeight(), kHeight);
    // If the passes were ignored, row 1 would show the second line stored, row 8 with level 136,
    // instead of 17.
    for (int y = 0; y < kHeight; ++y)
        EXPECT_EQ(PixelAt(p, 1, y).g, y * 17) << "row " << y;
}

// Colour TIFFs in the layouts libtiff writes: strips of RGB are read directly, the
// others through libtiff's RGBA reader; each gives the same colours, and an alpha
// sample becomes the alpha plane.
TEST(PictureCodec, ColourTiffLayoutsReadTheSame)
{
    // These hide the file's larger constants. The size is small enough that the formulas below
    // stay within a byte: red reaches 170, green 140 and blue 125.
    constexpr int kW = 5, kH = 3;
    const auto red = [](int x, int) { return 10 + 40 * x; };
    const auto green = [](int, int y) { return 20 + 60 * y; };
    const auto blue = [](int x, int y) { return 5 + 20 * (x + y); };
    // Only the bottom-right pixel is partly transparent, so the colours of the other fourteen can
    // be compared exactly.
    const auto alpha = [](int x, int y) { return x == 4 && y == 2 ? 128 : 255; };
    struct Case {
        const char* name;
        int samples;  // 3 RGB, 4 with alpha
        int bits;
        bool planes;  // one plane a sample
    };
    const Case cases[] = {
        {"RGB strips", 3, 8, false},
        {"RGB planes", 3, 8, true},
        {"RGB with alpha", 4, 8, false},
        {"16-bit RGB", 3, 16, false},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = folder.File("colour.tif");
        TIFF* tiff = TIFFOpen(file.c_str(), "w");
        ASSERT_NE(tiff, nullptr);
        // TIFFSetField takes variable arguments and cannot convert them, so each value must
        // already have the type its tag expects; hence the casts to uint32_t.
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(kW));
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(kH));
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, c.bits);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, c.samples);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, c.planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
        // The whole image forms one strip per plane.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, uint32_t(kH));
        // Without this tag a reader knows there is a fourth sample but not that it is alpha.
        if (c.samples == 4) {
            const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
        // Multiplying by 257 repeats the byte in both halves of the 16-bit sample: 170 becomes
        // 43690, or 0xAAAA. Reducing it to 8 bits then gives back the same 170.
        const auto value = [&](int sample, int x, int y) {
            const int v = sample == 0 ? red(x, y) : sample == 1 ? green(x, y) : sample == 2 ? blue(x, y) : alpha(x, y);
            return c.bits == 16 ? v * 257 : v;
        };
        const int bytes = c.bits / 8;
        // Separate planes take one pass per sample, each writing only its own values; interleaved
        // samples take a single pass.
        for (int plane = 0; plane < (c.planes ? c.samples : 1); ++plane)
            for (int y = 0; y < kH; ++y) {
                // Sized for interleaved samples. With separate planes only the first kW samples
                // are filled, which is all that libtiff reads for such a row.
                std::vector<uint8_t> row(size_t(kW * c.samples * bytes));
                size_t at = 0;
                for (int x = 0; x < kW; ++x)
                    for (int sample = 0; sample < c.samples; ++sample) {
                        if (c.planes && sample != plane)
                            continue;
                        const int v = value(sample, x, y);
                        if (bytes == 2) {
                            const uint16_t wide = uint16_t(v);
                            // Copied in the machine's own byte order, which is what libtiff
                            // expects in a scanline buffer; memcpy also avoids a cast that assumes
                            // alignment.
                            std::memcpy(&row[at], &wide, 2);
                        } else {
                            row[at] = uint8_t(v);
                        }
                        at += size_t(bytes);
                    }
                ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), uint32_t(y), uint16_t(plane)), 1);
            }
        TIFFClose(tiff);

        CPicture p;
        ASSERT_TRUE(p.Load(file)) << LastPictureProblem();
        ASSERT_EQ(p.GetBpp(), 24);
        ASSERT_EQ(p.HasAlpha(), c.samples == 4);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                if (c.samples == 4) {
                    // The alpha plane is stored bottom row first, like the pixels, so the image
                    // row is turned round: pixel (4, 2) is entry 4.
                    EXPECT_EQ(p.Alpha()[size_t(kH - 1 - y) * kW + size_t(x)], alpha(x, y)) << x << "," << y;
                    if (alpha(x, y) != 255)
                        continue;  // libtiff multiplies the colour by its alpha
                }
                const Bgr got = PixelAt(p, x, y);
                EXPECT_EQ(got.r, red(x, y)) << x << "," << y;
                EXPECT_EQ(got.g, green(x, y)) << x << "," << y;
                EXPECT_EQ(got.b, blue(x, y)) << x << "," << y;
            }
    }
}

TEST(PictureCodec, TiffResolutionOutsideTheIntegerRangeCountsAsNone)
{
    TempFolder folder;
    struct Case {
        float resolution;
        uint16_t unit;
        int dpi;
    };
    // 118.11 per centimetre times 2.54 is 299.9994, which must round to 300 rather than be cut to
    // 299. The last case fits an int as stored, but passes its limit once converted to 2.54
    // billion per inch.
    const Case cases[] = {
        {300.0f, RESUNIT_INCH, 300},
        {118.11f, RESUNIT_CENTIMETER, 300},
        {1e30f, RESUNIT_INCH, 0},
        {1e9f, RESUNIT_CENTIMETER, 0},
    };
    for (const Case& c : cases) {
        const std::string file = folder.File("page.tif");
        TIFF* tiff = TIFFOpen(file.c_str(), "w");
        ASSERT_NE(tiff, nullptr);
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 4u);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1u);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, c.resolution);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, c.resolution);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, c.unit);
        uint8_t row[4] = {0, 80, 160, 240};
        ASSERT_EQ(TIFFWriteScanline(tiff, row, 0, 0), 1);
        TIFFClose(tiff);
        // A resolution that cannot be used must not cost the picture: loading still succeeds and
        // reports 0 on both axes.
        CPicture p;
        ASSERT_TRUE(p.Load(file)) << c.resolution;
        EXPECT_EQ(p.GetXDPI(), c.dpi) << c.resolution;
        EXPECT_EQ(p.GetYDPI(), c.dpi) << c.resolution;
    }
}

}  // namespace
}  // namespace pell
