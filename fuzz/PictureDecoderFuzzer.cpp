// One picture decoder on bytes from memory. Every row of a decoded picture is read
// to its last byte, so pixels smaller than the size the picture claims show up at once.

#include "platform/picture/Codecs.h"

#include <cstddef>
#include <cstdint>

namespace {

void ReadEveryRow(const pell::CPicture& picture)
{
    const size_t rowBytes = size_t(pell::CPicture::PaddedRowBytes(picture.GetWidth(), picture.GetBpp()));
    uint8_t sum = 0;
    for (int y = 0; y < picture.GetHeight(); ++y)
        sum = uint8_t(sum + picture.Row(y)[0] + picture.Row(y)[rowBytes - 1]);
    volatile uint8_t keep = sum;
    (void)keep;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    pell::CPicture picture;
#if defined(PELL_FUZZ_FORMAT_bmp)
    if (pell::DecodeBmp(data, size, picture))
        ReadEveryRow(picture);
#elif defined(PELL_FUZZ_FORMAT_jpeg)
    if (pell::DecodeJpeg(data, size, picture))
        ReadEveryRow(picture);
#elif defined(PELL_FUZZ_FORMAT_png)
    if (pell::DecodePng(data, size, picture))
        ReadEveryRow(picture);
#elif defined(PELL_FUZZ_FORMAT_gif)
    if (pell::DecodeGif(data, size, picture))
        ReadEveryRow(picture);
#elif defined(PELL_FUZZ_FORMAT_tiff)
    // Every page of a multi-page file, as the merges read them.
    const int pages = pell::CountTiffPages(data, size);
    for (int page = 0; page < pages && page < 8; ++page) {
        if (pell::DecodeTiffPage(data, size, page, picture))
            ReadEveryRow(picture);
    }
#else
#error "PELL_FUZZ_FORMAT_<format> names the decoder"
#endif
    return 0;
}
