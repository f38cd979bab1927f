// process_codes on generated codes: each symbology, several codes on one page, codes
// blurred as in a photograph, the same code twice, no code, and refused arguments.

#include "outside/decoder/Decoder.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace pell {
namespace {

// A white grey page, rows top-down without padding.
struct GreyPage {
    int width, height;
    std::vector<unsigned char> pixels;
    GreyPage(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 255) {}
    void Draw(ZXing::BarcodeFormat format, const std::string& text, int left, int top, int w, int h)
    {
        const ZXing::BitMatrix bits = ZXing::MultiFormatWriter(format).setMargin(10).encode(text, w, h);
        for (int y = 0; y < bits.height(); ++y)
            for (int x = 0; x < bits.width(); ++x)
                if (bits.get(x, y))
                    pixels[size_t(top + y) * size_t(width) + size_t(left + x)] = 0;
    }
    // Box blur of the given radius, run three times (close to a Gaussian focus blur),
    // then noise of the given amplitude from a fixed seed.
    void Blur(int radius, int noise, unsigned seed)
    {
        std::vector<unsigned char> out(pixels.size());
        for (int pass = 0; pass < 6; ++pass) {
            const bool rows = pass % 2 == 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    int sum = 0, n = 0;
                    for (int d = -radius; d <= radius; ++d) {
                        const int sx = rows ? x + d : x, sy = rows ? y : y + d;
                        if (sx >= 0 && sx < width && sy >= 0 && sy < height) {
                            sum += pixels[size_t(sy) * size_t(width) + size_t(sx)];
                            ++n;
                        }
                    }
                    out[size_t(y) * size_t(width) + size_t(x)] = static_cast<unsigned char>(sum / n);
                }
            pixels.swap(out);
        }
        unsigned state = seed;
        for (unsigned char& p : pixels) {
            state = state * 1103515245u + 12345u;
            const int v = p + int((state >> 16) % unsigned(2 * noise + 1)) - noise;
            p = static_cast<unsigned char>(std::clamp(v, 0, 255));
        }
    }
    DecodedTexts Decode(int& count) const
    {
        DecodedTexts texts;
        count = -1;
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
    page.Draw(ZXing::BarcodeFormat::QRCode, "lower", 500, 420, 200, 200);
    page.Draw(ZXing::BarcodeFormat::Code128, "upper", 40, 40, 400, 100);
    int count = 0;
    const DecodedTexts texts = page.Decode(count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(texts, (DecodedTexts{"upper", "lower"}));
}

// Product codes photographed out of focus: the bars run together at full size and
// read on a reduced copy.
TEST(Decoder, ReadsBlurredProductCodes)
{
    struct Case {
        ZXing::BarcodeFormat format;
        std::string text;
        int w, h, radius, noise;
        unsigned seed;
    };
    const Case cases[] = {
        {ZXing::BarcodeFormat::EAN13, "5901234123457", 380, 160, 3, 12, 7},
        {ZXing::BarcodeFormat::UPCA, "036000291452", 380, 160, 3, 12, 11},
        {ZXing::BarcodeFormat::EAN8, "96385074", 300, 140, 3, 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GreyPage page(800, 500);
        page.Draw(c.format, c.text, 150, 120, c.w, c.h);
        page.Blur(c.radius, c.noise, c.seed);
        int count = 0;
        const DecodedTexts texts = page.Decode(count);
        EXPECT_EQ(texts, DecodedTexts{c.text});
    }
}

// The same code twice on one picture (and found by several searches) is one result;
// two different codes stay two.
TEST(Decoder, ReportsEachDistinctCodeOnce)
{
    GreyPage page(900, 700);
    page.Draw(ZXing::BarcodeFormat::QRCode, "https://example.org/page/7", 40, 40, 220, 220);
    page.Draw(ZXing::BarcodeFormat::QRCode, "https://example.org/page/7", 600, 400, 220, 220);
    page.Draw(ZXing::BarcodeFormat::EAN13, "4006381333931", 400, 60, 300, 120);
    int count = 0;
    const DecodedTexts texts = page.Decode(count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(texts, (DecodedTexts{"https://example.org/page/7", "4006381333931"}));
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
    EXPECT_EQ(process_codes(nullptr, 10, 10, &texts, &count, 1), 0);
    EXPECT_EQ(process_codes(&pixel, 0, 1, &texts, &count, 1), 0);
    EXPECT_EQ(process_codes(&pixel, 1, 1, nullptr, &count, 1), 0);
    EXPECT_EQ(process_codes(&pixel, 1, 1, &texts, nullptr, 1), 0);
}

}  // namespace
}  // namespace pell
