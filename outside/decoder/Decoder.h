#pragma once
// libdecoder: reads every barcode of an 8-bit grey picture.
//
// process_codes(grey, width, height, results, count, flags):
//   grey    8-bit pixels, rows top-down, no padding between rows (row length = width);
//   results receives the decoded texts (UTF-8), appended in reading order: top to
//           bottom, then left to right;
//   count   receives the number of texts appended;
//   flags   reserved; callers pass 1.
// Every 1D and 2D symbology the reader knows is tried, several codes per picture;
// linear codes are searched again on reduced, enlarged, sharpened, smoothed,
// contrast-evened and turned copies and under a global threshold (small, blurred, noisy,
// dim or turned photographs). Each distinct code (symbology and text) is reported once;
// of two different linear texts read at one place, the one more searches read is kept.
// Returns 1 when the picture was searched (with or without a result), 0 when an
// argument is invalid (null pointer, non-positive size). Never throws.

#include <string>
#include <vector>

namespace pell {

using DecodedTexts = std::vector<std::string>;

int process_codes(const unsigned char* grey, int width, int height, DecodedTexts* results, int* count, int flags);

}  // namespace pell
