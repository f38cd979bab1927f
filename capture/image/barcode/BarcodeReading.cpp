/*
 * Reads barcode texts by turning a copy of the picture into the grey, top-down bytes the decoder
 * takes. Both ReadBarcodeTexts overloads and FirstBarcodeText go through PrepareForDecoder and
 * Decode; a failed preparation step gives an invalid picture, which Decode answers with an empty
 * list.
 */
#include "capture/image/barcode/BarcodeReading.h"

#include "outside/decoder/Decoder.h"

namespace pell {

CPicture PrepareForDecoder(const CPicture& picture)
{
    CPicture grey = picture;
    if (!grey.IsValid())
        return {};
    if (grey.GetBpp() == 1 && !grey.IncreaseBpp(24))
        return {};
    if (grey.GetBpp() >= 24 && !grey.GrayScale())
        return {};
    grey.AlphaDelete();
    // With 8-bit rows, row bytes minus width is the padding: a width of 101 has 104-byte rows, so
    // 3 white columns are added and the rows follow each other without gaps.
    const int widened = grey.GetRowBytes();
    if (widened > grey.GetWidth() && !grey.Expand(0, 0, widened - grey.GetWidth(), 0, Bgr{255, 255, 255}))
        return {};
    if (!grey.Flip())
        return {};
    return grey;
}

namespace {

DecodedTexts Decode(const CPicture& prepared)
{
    DecodedTexts texts;
    int count = 0;
    if (!prepared.IsValid() ||
        !process_codes(prepared.GetBits(), prepared.GetWidth(), prepared.GetHeight(), &texts, &count, 1) ||
        count <= 0)
        return {};
    return texts;
}

}  // namespace

std::vector<std::string> ReadBarcodeTexts(const CPicture& picture)
{
    return Decode(PrepareForDecoder(picture));
}

std::vector<std::string> ReadBarcodeTexts(const uint8_t* pixels, int width, int height, int bpp)
{
    CPicture copy;
    if (!copy.CreateFromArray(pixels, width, height, bpp))
        return {};
    return ReadBarcodeTexts(copy);
}

std::optional<std::string> FirstBarcodeText(const CPicture& picture)
{
    const DecodedTexts texts = ReadBarcodeTexts(picture);
    if (texts.empty())
        return std::nullopt;
    return texts.front();
}

}  // namespace pell
