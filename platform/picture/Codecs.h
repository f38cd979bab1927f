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
bool EncodeTiff(const CPicture& picture, std::vector<uint8_t>& out);

bool DecodeGif(const uint8_t* data, size_t size, CPicture& picture);
bool EncodeGif(const CPicture& picture, std::vector<uint8_t>& out);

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
