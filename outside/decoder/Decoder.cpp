#include "outside/decoder/Decoder.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <vector>

namespace pell {
namespace {

// One code found by one search, its place given in the pixels of the caller's picture.
struct FoundCode {
    ZXing::BarcodeFormat format;
    std::string text;
    int top, left;
};

// The picture reduced by an integer factor, each pixel the mean of its factor × factor block.
std::vector<unsigned char> Reduced(const unsigned char* grey, int width, int height, int factor, int& outWidth,
                                   int& outHeight)
{
    outWidth = width / factor;
    outHeight = height / factor;
    std::vector<unsigned char> reduced(size_t(outWidth) * size_t(outHeight));
    const int area = factor * factor;
    for (int y = 0; y < outHeight; ++y)
        for (int x = 0; x < outWidth; ++x) {
            int sum = 0;
            for (int dy = 0; dy < factor; ++dy) {
                const unsigned char* row = grey + size_t(y * factor + dy) * size_t(width) + size_t(x * factor);
                for (int dx = 0; dx < factor; ++dx)
                    sum += row[dx];
            }
            reduced[size_t(y) * size_t(outWidth) + size_t(x)] = static_cast<unsigned char>((sum + area / 2) / area);
        }
    return reduced;
}

// One search of one picture at one scale; what it finds is added to `found` with its
// place multiplied back by `factor`.
void Search(const unsigned char* grey, int width, int height, int factor, const ZXing::DecodeHints& hints,
            std::vector<FoundCode>& found)
{
    ZXing::ImageView view(grey, width, height, ZXing::ImageFormat::Lum);
    for (const ZXing::Result& r : ZXing::ReadBarcodes(view, hints)) {
        if (!r.isValid() || r.text().empty())
            continue;
        const ZXing::Position& p = r.position();
        found.push_back({r.format(), r.text(), std::min(p.topLeft().y, p.topRight().y) * factor,
                         std::min(p.topLeft().x, p.bottomLeft().x) * factor});
    }
}

ZXing::DecodeHints Hints(ZXing::BarcodeFormats formats, ZXing::Binarizer binarizer)
{
    ZXing::DecodeHints hints;
    hints.setFormats(formats);
    hints.setBinarizer(binarizer);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    // The reader of ZXing-cpp 1.4 aborts on an internal assertion when it merges linear
    // results found at several scales within one call (EAN pages do it), so every call
    // searches one scale and the scales are searched by separate calls below.
    hints.setTryDownscale(false);
    hints.setMaxNumberOfSymbols(255);
    return hints;
}

}  // namespace

int process_codes(const unsigned char* grey, int width, int height, DecodedTexts* results, int* count, int flags)
{
    (void)flags;
    if (!grey || width <= 0 || height <= 0 || !results || !count)
        return 0;
    *count = 0;
    std::vector<FoundCode> found;
    try {
        Search(grey, width, height, 1, Hints(ZXing::BarcodeFormat::Any, ZXing::Binarizer::LocalAverage), found);
        // Photographed products: the bars of a blurred or noisy code come apart under the
        // local threshold at full size, and read again on a reduced copy or under one
        // threshold for the whole picture. Those searches look for linear codes only; a
        // matrix code that full size missed is not found by reducing it.
        const ZXing::DecodeHints linear = Hints(ZXing::BarcodeFormat::LinearCodes, ZXing::Binarizer::LocalAverage);
        Search(grey, width, height, 1, Hints(ZXing::BarcodeFormat::LinearCodes, ZXing::Binarizer::GlobalHistogram),
               found);
        for (int factor : {2, 3}) {
            int w = 0, h = 0;
            if (width / factor < 64 || height / factor < 64)
                break;
            const std::vector<unsigned char> reduced = Reduced(grey, width, height, factor, w, h);
            Search(reduced.data(), w, h, factor, linear, found);
        }
    } catch (...) {
        // The reader reports nothing across this boundary; what was read so far stays.
    }
    // Each distinct code once per picture: the searches above, and the reader's own passes
    // over a turned copy, find the same code more than once.
    std::vector<FoundCode> distinct;
    for (FoundCode& code : found)
        if (std::none_of(distinct.begin(), distinct.end(), [&](const FoundCode& d) {
                return d.format == code.format && d.text == code.text;
            }))
            distinct.push_back(std::move(code));
    // Reading order: by the top edge of each code, then by its left edge.
    std::stable_sort(distinct.begin(), distinct.end(), [](const FoundCode& a, const FoundCode& b) {
        return a.top != b.top ? a.top < b.top : a.left < b.left;
    });
    for (FoundCode& code : distinct) {
        results->push_back(std::move(code.text));
        ++*count;
    }
    return 1;
}

}  // namespace pell
