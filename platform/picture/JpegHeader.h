#pragma once
// What a JPEG file says about itself before its first scan: size, colour components
// and the JFIF density. Read from the markers alone, without decoding any pixel.

#include <cstddef>
#include <cstdint>

namespace pell {

struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;  // 1 grey, 3 colour, 4 CMYK
    int xDpi = 0;        // 0 when the file gives no density in dots per inch or per centimetre
    int yDpi = 0;
    bool adobe = false;  // an Adobe APP14 segment (its CMYK samples are stored inverted)
};

// True when `data` starts a baseline, extended or progressive JPEG whose frame header
// lies inside `size` bytes and gives a positive size and 1, 3 or 4 components.
bool ReadJpegHeader(const uint8_t* data, size_t size, JpegHeader& header);

// The problem text of a JPEG cut short (see LastPictureProblem).
inline constexpr const char* kCutShortJpeg = "the JPEG data ends early: the file is cut short or damaged";

// True for libjpeg-turbo's warnings about data that ends early ("Premature end of
// JPEG file", "... premature end of data segment"): the decoder filled the rest of
// the picture with grey.
bool IsCutShortJpegWarning(const char* message);

// True when the JPEG's marker segments and entropy-coded scans lead to an end-of-image
// marker inside `size` bytes: false for a file cut short (or whose segments do not
// chain up). Bytes after the end marker are allowed.
bool JpegReachesEndOfImage(const uint8_t* data, size_t size);

}  // namespace pell
