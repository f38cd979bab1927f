#pragma once
// Small picture files whose headers declare pictures far larger than their data can
// hold, as damaged or hostile files do: each must be refused before any pixel is
// allocated.

#include <cstdint>
#include <string>
#include <vector>

namespace pell::test {

struct DecodeBomb {
    const char* name;  // a file name with the format's extension
    std::vector<uint8_t> bytes;
};

namespace bombs {

inline void Put16(std::vector<uint8_t>& b, uint32_t v, bool big = false)
{
    if (big) {
        b.push_back(uint8_t(v >> 8));
        b.push_back(uint8_t(v));
    } else {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
}

inline void Put32(std::vector<uint8_t>& b, uint32_t v, bool big = false)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(big ? v >> (24 - 8 * i) : v >> (8 * i)));
}

inline uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void PngChunk(std::vector<uint8_t>& b, const char* type, const std::vector<uint8_t>& data)
{
    Put32(b, uint32_t(data.size()), true);
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    b.insert(b.end(), typed.begin(), typed.end());
    Put32(b, Crc32(typed.data(), typed.size()), true);
}

}  // namespace bombs

// A GIF whose only image declares 65535 x 2048 pixels with three bytes of data.
inline DecodeBomb GifBomb()
{
    std::vector<uint8_t> b = {'G', 'I', 'F', '8', '9', 'a'};
    bombs::Put16(b, 65535);
    bombs::Put16(b, 2048);
    b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // two-colour global table
    b.push_back(0x2C);
    bombs::Put16(b, 0);
    bombs::Put16(b, 0);
    bombs::Put16(b, 65535);
    bombs::Put16(b, 2048);
    b.insert(b.end(), {0, 2, 2, 0x4C, 0x01, 0, 0x3B});
    return {"bomb.gif", b};
}

// A TIFF page of 11000 x 11000 grey pixels (within the picture limit) whose one
// Deflate strip holds 16 bytes.
inline DecodeBomb TiffBomb()
{
    std::vector<uint8_t> b = {'I', 'I', 42, 0};
    bombs::Put32(b, 8);
    const uint16_t tags[][2] = {{256, 4}, {257, 4}, {258, 3}, {259, 3}, {262, 3}, {273, 4}, {278, 4}, {279, 4}};
    const uint32_t values[] = {11000, 11000, 8, 8, 1, 0, 11000, 16};
    const uint32_t dataOffset = 8 + 2 + 8 * 12 + 4;
    bombs::Put16(b, 8);
    for (int i = 0; i < 8; ++i) {
        bombs::Put16(b, tags[i][0]);
        bombs::Put16(b, tags[i][1]);
        bombs::Put32(b, 1);
        if (tags[i][1] == 3) {
            bombs::Put16(b, values[i]);
            bombs::Put16(b, 0);
        } else {
            bombs::Put32(b, tags[i][0] == 273 ? dataOffset : values[i]);
        }
    }
    bombs::Put32(b, 0);
    b.insert(b.end(), {0x78, 0x9C, 0x63, 0x60, 0x18, 0x05, 0xA3, 0x60, 0x14, 0x0C, 0x77, 0, 0, 0, 0, 0});
    return {"bomb.tif", b};
}

// A PNG of 11000 x 11000 grey pixels with 64 bytes of image data.
inline DecodeBomb PngBomb()
{
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    bombs::Put32(header, 11000, true);
    bombs::Put32(header, 11000, true);
    header.insert(header.end(), {8, 0, 0, 0, 0});
    bombs::PngChunk(b, "IHDR", header);
    std::vector<uint8_t> data = {0x78, 0x9C};
    data.resize(64, 0);
    bombs::PngChunk(b, "IDAT", data);
    bombs::PngChunk(b, "IEND", {});
    return {"bomb.png", b};
}

inline std::vector<DecodeBomb> DecodeBombs()
{
    return {GifBomb(), TiffBomb(), PngBomb()};
}

}  // namespace pell::test
