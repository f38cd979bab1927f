#pragma once
// Barcode reading on pictures: every use prepares a copy of the picture for the
// decoder (8-bit grey, widened to its 4-byte row length with white columns on the
// right, rows turned top-down) and hands it to process_codes.

#include "platform/picture/Picture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pell {

// The decoder's view of `picture`: 8-bit grey, width rounded up to a multiple of 4
// (added columns white), rows top-down (row 0 of the result is the top row), so its
// bytes are exactly what process_codes takes. Invalid when the picture is.
CPicture PrepareForDecoder(const CPicture& picture);

// Every barcode text found in a copy of `picture`, in the decoder's order; empty when
// none is found.
std::vector<std::string> ReadBarcodeTexts(const CPicture& picture);

// The same for a buffer of bottom-up rows padded to 4 bytes (1, 8 or 24 bits per
// pixel); the buffer is not changed. Empty for a null pointer or a bad size.
std::vector<std::string> ReadBarcodeTexts(const uint8_t* pixels, int width, int height, int bpp);

// The first text the decoder reports, or nothing when no barcode was found (a count
// above 0 with an empty list counts as nothing found).
std::optional<std::string> FirstBarcodeText(const CPicture& picture);

}  // namespace pell
