// process_codes on generated codes: each symbology, several codes on one page, the same
// code twice, no code, refused arguments, and the hardest photographs of the two
// barcode benchmark sets.

#include "bench/barcodes/CodePhoto.h"
#include "outside/decoder/Decoder.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <opencv2/core/utility.hpp>

#include <gtest/gtest.h>

namespace pell {
namespace {

// A white grey page, rows top-down without padding.
struct GreyPage {
    int width, height;
    std::vector<unsigned char> pixels;
    // Both factors are widened before the multiplication, so the product is not computed in int.
    // 255 is white.
    GreyPage(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 255) {}
    // Only dark modules are written, so a code's white margin does not wipe out what is already on
    // the page. The loops follow the size of the returned matrix and nothing checks it against the
    // page, so the caller has to leave room: a 400 wide code at left 60 ends at 460 on a 640 wide
    // page.
    void Draw(ZXing::BarcodeFormat format, const std::string& text, int left, int top, int w, int h)
    {
        const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(10).encode(text, w, h);
        for (int y = 0; y < bits.height(); ++y)
            for (int x = 0; x < bits.width(); ++x)
                if (bits.get(x, y))
                    pixels[size_t(top + y) * size_t(width) + size_t(left + x)] = 0;
    }
    // Sets the count to -1 first, so a decoder that never writes it cannot pass for one that found
    // 0 codes.
    DecodedTexts Decode(int& count) const
    {
        DecodedTexts texts;
        count = -1;
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value, which does not
        // compile in a function that returns texts.
        EXPECT_EQ(process_codes(pixels.data(), width, height, &texts, &count, 1), 1);
        return texts;
    }
};

TEST(Decoder, ReadsEachSymbology)
{
    struct Case {
        ZXing::BarcodeFormat format;
        std::string text;
        int w, h;
    };
    const Case cases[] = {
        {ZXing::BarcodeFormat::Code128, "PELL-2024-0001", 400, 100},
        {ZXing::BarcodeFormat::EAN13, "4006381333931", 300, 120},
        {ZXing::BarcodeFormat::QRCode, "https://example.org/receipt?id=42", 200, 200},
    };
    for (const Case& c : cases) {
        // Adds the text to failures inside Decode too, which does not know the case.
        SCOPED_TRACE(c.text);
        GreyPage page(640, 480);
        page.Draw(c.format, c.text, 60, 80, c.w, c.h);
        int count = 0;
        const DecodedTexts texts = page.Decode(count);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(texts, DecodedTexts{c.text});
    }
}

TEST(Decoder, ReportsEveryCodeFromTopToBottom)
{
    GreyPage page(800, 700);
    // The lower code is drawn first, so the expected order can only come from the position on the
    // page: top 40 before top 420.
    page.Draw(ZXing::BarcodeFormat::QRCode, "lower", 500, 420, 200, 200);
    page.Draw(ZXing::BarcodeFormat::Code128, "upper", 40, 40, 400, 100);
    int count = 0;
    const DecodedTexts texts = page.Decode(count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(texts, (DecodedTexts{"upper", "lower"}));
}

// The same code twice on one picture (and found by several searches) is one result;
// two different codes stay two.
TEST(Decoder, ReportsEachDistinctCodeOnce)
{
    GreyPage page(900, 700);
    page.Draw(ZXing::BarcodeFormat::QRCode, "https://example.org/page/7", 40, 40, 220, 220);
    page.Draw(ZXing::BarcodeFormat::QRCode, "https://example.org/page/7", 600, 400, 220, 220);
    // Its top of 60 lies between the two equal QR codes at 40 and 400, so the single result for
    // the pair has to take the place of the upper one.
    page.Draw(ZXing::BarcodeFormat::EAN13, "4006381333931", 400, 60, 300, 120);
    int count = 0;
    const DecodedTexts texts = page.Decode(count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(texts, (DecodedTexts{"https://example.org/page/7", "4006381333931"}));
}

// Photographed codes that the plain search misses: small, blurred, noisy, turned by
// about 30°, curved round a bottle. Each picture carries one code, so the decoder must
// report exactly that text: no misreading beside it and no second report of it, with
// its searches run at once or one after the other.
TEST(Decoder, ReadsHardPhotographsOnce)
{
    using barcodes::Family;
    struct Case {
        barcodes::Photo (*make)(Family, uint32_t);
        Family family;
        uint32_t seed;
    };
    const Case cases[] = {
        {barcodes::LabelPhoto, Family::Small, 100008},
        {barcodes::LabelPhoto, Family::Blurred, 300028},
        {barcodes::LabelPhoto, Family::NoisyDim, 400020},
        {barcodes::LabelPhoto, Family::TurnedSlanted, 500009},  // one search misreads its leading digits
        {barcodes::LabelPhoto, Family::Curved, 200006},        // another misreads it beside the right reading
        {barcodes::TracedPhoto, Family::Curved, 200021},       // its enlarged copy made the reader abort
        {barcodes::TracedPhoto, Family::Blurred, 300012},
        {barcodes::TracedPhoto, Family::NoisyDim, 400014},
        {barcodes::TracedPhoto, Family::TurnedSlanted, 500001},
        {barcodes::TracedPhoto, Family::PageWithQr, 600001},  // the page prints its code twice
    };
    // The searches run at once on OpenCV's workers, or one after the other on a thread
    // that runs its OpenCV loops itself: the same reading either way.
    const int defaultThreads = cv::getNumThreads();
    for (const int threads : {defaultThreads, 0}) {
        cv::setNumThreads(threads);
        for (const Case& c : cases) {
            const barcodes::Photo photo = c.make(c.family, c.seed);
            SCOPED_TRACE(testing::Message() << barcodes::FamilyName(c.family) << ", seed " << c.seed << ", "
                                            << photo.text << ", OpenCV threads " << threads);
            DecodedTexts texts;
            int count = 0;
            ASSERT_EQ(process_codes(photo.grey.data, photo.grey.cols, photo.grey.rows, &texts, &count, 1), 1);
            EXPECT_EQ(texts, DecodedTexts{photo.text});
            EXPECT_EQ(count, int(texts.size()));
        }
    }
    cv::setNumThreads(defaultThreads);
}

TEST(Decoder, BlankPageGivesNothing)
{
    GreyPage page(320, 240);
    int count = 0;
    EXPECT_TRUE(page.Decode(count).empty());
    EXPECT_EQ(count, 0);
}

TEST(Decoder, RefusesInvalidArguments)
{
    const unsigned char pixel = 255;
    DecodedTexts texts;
    int count = 0;
    // Each call has one unusable argument and otherwise valid ones, so every refusal is tied to a
    // single cause.
    EXPECT_EQ(process_codes(nullptr, 10, 10, &texts, &count, 1), 0);
    EXPECT_EQ(process_codes(&pixel, 0, 1, &texts, &count, 1), 0);
    EXPECT_EQ(process_codes(&pixel, 1, 1, nullptr, &count, 1), 0);
    EXPECT_EQ(process_codes(&pixel, 1, 1, &texts, nullptr, 1), 0);
}

}  // namespace
}  // namespace pell
