#pragma once
// Cuts a document quadrilateral out of a picture and straightens it.

#include "outside/detector/Quad.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

namespace pell {

// A 24-bit bottom-up picture with rows padded to 4 bytes.
struct StraightenedPicture {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

// `stored`: the picture's stored rows (bottom-up; 1, 3 or 4 channels). `quad`: the
// document's corners in the same coordinates, in any order (they are sorted around
// their centre); corners outside the
// picture are moved onto its border. The result is upright as the picture is seen
// on screen, as wide as the longer of the top and bottom sides and as high as the
// longer of the left and right sides, sampled bilinearly. False when the
// quadrilateral is degenerate.
bool CropQuad(const cv::Mat& stored, Quad quad, StraightenedPicture& out);

}  // namespace pell
