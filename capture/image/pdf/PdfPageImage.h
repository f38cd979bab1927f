#pragma once
// Turns the bytes of a picture file into the image object of a PDF page. JPEG data
// is taken as it is, after a look at its header only; TIFF pictures are embedded
// without loss (1-bit as CCITT Group 4, others Flate-compressed); BMP, PNG and GIF
// pictures are re-encoded as JPEG.

#include "capture/image/pdf/PageText.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pell {

struct PdfPageImage {
    std::string dictionary;      // the image dictionary's entries, without /Length
    std::vector<uint8_t> data;   // the stream's bytes
    int width = 0;               // pixels
    int height = 0;
    int xDpi = 0;                // 0 when the picture carries no resolution
    int yDpi = 0;
};

// A copy of a page for recognition, rows top-down without padding: 8-bit grey, or
// the packed rows of a 1-bit picture as they are (`bits` 1), an eighth of the size.
struct GreyPage {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    int xDpi = 0;
    int yDpi = 0;
    int bits = 8;
    size_t Stride() const { return bits == 1 ? (size_t(width) + 7) / 8 : size_t(width); }
    GreyPageView View() const { return {pixels.data(), width, height, Stride(), xDpi, yDpi, bits}; }
};

class CPicture;
enum class PictureFormat : int;

// The recognition copy of `picture` (any depth) with its resolution: grey, or packed
// rows for a 1-bit picture.
GreyPage MakeGreyPage(const CPicture& picture);

// Makes the page image from the whole content of a picture file (taken over). When
// `grey` is given, it also receives the picture in grey for recognition. False when
// the bytes are no picture that can be placed.
bool MakePdfPageImage(std::vector<uint8_t>&& file, PdfPageImage& image, GreyPage* grey = nullptr);

// The same for a picture already decoded from a file of `format` (a page of a
// multi-page TIFF): TIFF pages stay lossless, others are encoded as JPEG.
bool MakePdfPageImage(CPicture&& picture, PictureFormat format, PdfPageImage& image, GreyPage* grey = nullptr);

}  // namespace pell
