#include "outside/decoder/Decoder.h"

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include <algorithm>

namespace pell {

int process_codes(const unsigned char* grey, int width, int height, DecodedTexts* results, int* count, int flags)
{
    (void)flags;
    if (!grey || width <= 0 || height <= 0 || !results || !count)
        return 0;
    *count = 0;
    try {
        ZXing::DecodeHints hints;
        hints.setTryHarder(true);
        hints.setTryRotate(true);
        // The reader of ZXing-cpp 1.4 aborts on an internal assertion when it merges
        // linear results found at several scales of one picture (EAN pages do it); a
        // document page at camera resolution needs no downscaled pass.
        hints.setTryDownscale(false);
        hints.setMaxNumberOfSymbols(255);
        ZXing::ImageView view(grey, width, height, ZXing::ImageFormat::Lum);
        ZXing::Results found = ZXing::ReadBarcodes(view, hints);
        // Reading order: by the top edge of each code, then by its left edge.
        auto top = [](const ZXing::Result& r) { return std::min(r.position().topLeft().y, r.position().topRight().y); };
        std::stable_sort(found.begin(), found.end(), [&](const ZXing::Result& a, const ZXing::Result& b) {
            return top(a) != top(b) ? top(a) < top(b) : a.position().topLeft().x < b.position().topLeft().x;
        });
        for (const ZXing::Result& r : found) {
            if (!r.isValid() || r.text().empty())
                continue;
            results->push_back(r.text());
            ++*count;
        }
    } catch (...) {
        // The reader reports nothing across this boundary; what was read so far stays.
    }
    return 1;
}

}  // namespace pell
