#pragma once
// The encoders and decoders behind CPicture::Encode and CPicture::Decode, one pair per
// file format. Decoders fill `picture` only on success; encoders append nothing on
// failure (the output is cleared first).

#include "platform/picture/Picture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pell {

bool DecodeBmp(const uint8_t* data, size_t size, CPicture& picture);
bool EncodeBmp(const CPicture& picture, std::vector<uint8_t>& out);

bool DecodeJpeg(const uint8_t* data, size_t size, CPicture& picture);
bool EncodeJpeg(const CPicture& picture, std::vector<uint8_t>& out);

bool DecodePng(const uint8_t* data, size_t size, CPicture& picture);
bool EncodePng(const CPicture& picture, std::vector<uint8_t>& out);

bool DecodeTiff(const uint8_t* data, size_t size, CPicture& picture);
// Page `page` (0 = the first) of a multi-page TIFF, and the number of pages (0 when
// the data is no TIFF).
bool DecodeTiffPage(const uint8_t* data, size_t size, int page, CPicture& picture);
int CountTiffPages(const uint8_t* data, size_t size);
bool EncodeTiff(const CPicture& picture, std::vector<uint8_t>& out);

bool DecodeGif(const uint8_t* data, size_t size, CPicture& picture);
bool EncodeGif(const CPicture& picture, std::vector<uint8_t>& out);

// Records why a decode fails, for LastPictureProblem.
void SetPictureProblem(std::string problem);

// Encoded bytes being read by a decoder that pulls its input.
struct ByteSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// Largest picture a decoder accepts (see IsPictureSizeAllowed), so that a damaged or
// hostile header cannot ask for gigabytes: 2^27 pixels is 400 MB at 24 bits, far
// above any camera page, and no side above the largest JPEG, which every page may
// become. A refused size is recorded for LastPictureProblem.
bool AcceptableSize(int64_t width, int64_t height);

// False, with the reason recorded for LastPictureProblem, when `pixelBytes` bytes of
// decoded pixels could not come out of `dataBytes` bytes of data compressed at most
// `maxRatio` to one: a few bytes that declare a huge picture are refused before any
// pixel is allocated.
bool DataCanFill(uint64_t pixelBytes, uint64_t dataBytes, uint64_t maxRatio, int64_t width, int64_t height);

// The largest ratio of the deflate coding (PNG, TIFF's Deflate): one 258-byte match
// costs at least two bits.
constexpr uint64_t kMaxDeflateRatio = 1032;

// Dots per inch from dots per metre, and back, rounded to the nearest unit.
inline int DpiFromDotsPerMetre(double dotsPerMetre)
{
    return dotsPerMetre > 0 ? int(dotsPerMetre * 0.0254 + 0.5) : 0;
}
inline uint32_t DotsPerMetreFromDpi(int dpi)
{
    return dpi > 0 ? uint32_t(dpi / 0.0254 + 0.5) : 0;
}

}  // namespace pell
