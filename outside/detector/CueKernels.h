#pragma once
// The per-pixel passes behind the desk cues, written with OpenCV's universal
// intrinsics so that each runs as one vectorised sweep over the rows. Every pass gives
// exactly what the plain formula in its comment gives; the cues' thresholds sit on
// sharp edges, so a pass that rounds differently would change what is found.

#include <opencv2/core.hpp>

#include <array>
#include <cstdint>

namespace pell {

// Lightness (b + 2g + r + 2) >> 2 and the opponent channels 128 + ((r − g) >> 1) and
// 128 + ((r + g − 2b) >> 2) of 3-channel BGR rows, interleaved in that order, and the
// lightness once more as a plane of its own.
void OpponentColourRows(const cv::Mat& bgr, cv::Mat& planes, cv::Mat& lightness);

// The same planes of the BGR rows smoothed by a 3 × 3 Gaussian first, as
// cv::GaussianBlur smooths them: (the [1 2 1] × [1 2 1] sum + 8) >> 4, with the
// neighbours of a sub-matrix taken from its parent where the parent has them and
// mirrored (without repeating the edge pixel) where it does not.
void BlurredOpponentColourRows(const cv::Mat& bgr, cv::Mat& planes, cv::Mat& lightness);

// Colour distance of the planes from the desk's planes `desk`: the lightness step
// counts fully when the pixel is brighter than the desk and half (rounded down) when
// darker, each opponent step twice; at most 255.
void DeskDistanceRows(const cv::Mat& planes, const std::array<uint8_t, 3>& desk, cv::Mat& distance);

// Sets to 255 the pixels of `edges` (8 bits, the plane's size) where the 3 × 3 Sobel
// gradient of `plane` (|dx| + |dy|, the plane mirrored at its border without
// repeating the edge pixel) reaches `threshold` and is a maximum across the edge: not
// below its neighbour before and above its neighbour after along the steeper axis.
// The outermost rows and columns are never set.
void OrThinGradientEdges(const cv::Mat& plane, int threshold, cv::Mat& edges);

}  // namespace pell
