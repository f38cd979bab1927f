// Preparation of pictures for the decoder and barcode reading on colour, grey and
// 1-bit pictures.

#include "capture/image/barcode/BarcodeReading.h"
#include "tests/platform/picture/PictureFixtures.h"
#include "tests/support/BarcodePictures.h"

#include <gtest/gtest.h>

namespace pell {
namespace {

using test::DrawBarcode;
using test::WhitePage;

// The width is rounded up to a multiple of four, 1001 to 1004, so that an 8-bit row fills its
// bytes exactly and the buffer can be read as width times height.
TEST(BarcodePreparation, GreyWidenedWithWhiteAndTopDown)
{
    CPicture page(1001, 5, 24);  // black, with a red top row
    for (int x = 0; x < 1001; ++x)
        test::SetPixel(page, x, 0, Bgr{0, 0, 255});
    const CPicture prepared = PrepareForDecoder(page);
    ASSERT_EQ(prepared.GetBpp(), 8);
    ASSERT_EQ(prepared.GetWidth(), 1004);
    ASSERT_EQ(prepared.GetHeight(), 5);
    ASSERT_EQ(prepared.GetRowBytes(), 1004);  // no padding: what process_codes takes
    const uint8_t* topRow = prepared.GetBits();  // stored first after the flip
    // Red weighs 0.299 in the usual grey formula: 0.299 × 255 is about 76.
    EXPECT_EQ(topRow[0], 76);                    // grey of pure red
    // The fifth and last row starts at byte 1004 × 4 = 4016.
    EXPECT_EQ(prepared.GetBits()[1004 * 4], 0);  // bottom row black
    for (int x = 1001; x < 1004; ++x)
        for (int y = 0; y < 5; ++y)
            EXPECT_EQ(prepared.GetBits()[1004 * y + x], 255) << x;  // added columns white
    // An invalid picture gives an invalid picture back, not a failure.
    EXPECT_FALSE(PrepareForDecoder(CPicture()).IsValid());
}

TEST(BarcodePreparation, OneBitPicturesBecomeGrey)
{
    // 33 columns are widened to 36, and one bit per pixel becomes one byte, so pixel 3 of the top
    // row is byte 3.
    CPicture bilevel = test::PatternPicture(33, 9, 1);
    const CPicture prepared = PrepareForDecoder(bilevel);
    ASSERT_EQ(prepared.GetBpp(), 8);
    EXPECT_EQ(prepared.GetWidth(), 36);
    EXPECT_EQ(prepared.GetBits()[0], test::PixelAt(bilevel, 0, 0).g);
    EXPECT_EQ(prepared.GetBits()[3], test::PixelAt(bilevel, 3, 0).g);
}

TEST(BarcodeReading, SameCodesOnColourGreyAndOneBitCopies)
{
    CPicture colour = WhitePage(1001, 700);
    DrawBarcode(colour, ZXing::BarcodeFormat::Code128, "ORDER-77", 50, 40, 420, 110);
    DrawBarcode(colour, ZXing::BarcodeFormat::EAN13, "4006381333931", 520, 60, 300, 120);
    DrawBarcode(colour, ZXing::BarcodeFormat::QRCode, "Beleg 2024/17", 300, 400, 220, 220);
    CPicture grey = colour;
    ASSERT_TRUE(grey.GrayScale());
    CPicture bilevel = grey;
    ASSERT_TRUE(bilevel.Threshold(128));

    // The order is compared as well: the codes are listed from the top of the page down, and the
    // first one must agree with FirstBarcodeText.
    const std::vector<std::string> expected = {"ORDER-77", "4006381333931", "Beleg 2024/17"};
    // The three pictures are separate copies, so converting one to grey or 1-bit leaves the others
    // as drawn.
    for (const CPicture* p : {&colour, &grey, &bilevel}) {
        SCOPED_TRACE(p->GetBpp());
        std::vector<std::string> texts = ReadBarcodeTexts(*p);
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(FirstBarcodeText(*p), std::optional<std::string>("ORDER-77"));
    }
}

TEST(BarcodeReading, BufferOfTheCallerIsLeftUnchanged)
{
    CPicture colour = WhitePage(401, 300);
    DrawBarcode(colour, ZXing::BarcodeFormat::QRCode, "counter 5", 100, 50, 200, 200);
    // Decoding needs a flipped, widened grey picture, which must be made in a copy; comparing the
    // whole buffer shows any change to the caller's bytes.
    const std::vector<uint8_t> before(colour.GetBits(), colour.GetBits() + colour.GetSize());
    EXPECT_EQ(ReadBarcodeTexts(colour.GetBits(), 401, 300, 24), std::vector<std::string>{"counter 5"});
    EXPECT_EQ(std::vector<uint8_t>(colour.GetBits(), colour.GetBits() + colour.GetSize()), before);
    // A null buffer gives an empty list even with a plausible size.
    EXPECT_TRUE(ReadBarcodeTexts(nullptr, 401, 300, 24).empty());
}

TEST(BarcodeReading, PageWithoutCodeGivesNothing)
{
    const CPicture page = test::PatternPicture(320, 240, 24);
    EXPECT_TRUE(ReadBarcodeTexts(page).empty());
    // No code is reported as no value, which a caller can tell from an empty text.
    EXPECT_FALSE(FirstBarcodeText(page).has_value());
}

}  // namespace
}  // namespace pell
