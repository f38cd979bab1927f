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
        hints.setMaxNumberOfSymbols(255);
        ZXing::ImageView view(grey, width, height, ZXing::ImageFormat::Lum);
        ZXing::Results found = ZXing::ReadBarcodes(view, hints);
        // Reading order: by the top edge of each code, then by its left edge.
        std::stable_sort(found.begin(), found.end(), [](const ZXing::Result& a, const ZXing::Result& b) {
            const auto pa = a.position().topLeft(), pb = b.position().topLeft();
            const int ya = std::min(a.position().topLeft().y, a.position().topRight().y);
            const int yb = std::min(b.position().topLeft().y, b.position().topRight().y);
            return ya != yb ? ya < yb : pa.x < pb.x;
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
